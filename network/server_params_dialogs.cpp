/*
 * Moves parameter lines between the server windows and files picked in a dialog. Saving goes from
 * the chosen name through the default suffix and the encoding to SaveWholeFile; loading goes from
 * the whole file's bytes through the decoding by limits. A dialog left without a file, and a
 * failed read or write, show their message here, so the caller need not add one.
 */
#include "network/server_params_dialogs.h"

#include <QDir>

#include "platform/files.h"
#include "ui/presenter.h"

namespace network {

QString ParamsFileFilter(const QString& suffix) {
  return QStringLiteral("Text files (*.%1 *.%2);;All files (*)").arg(suffix.toLower(), suffix.toUpper());
}

QString WriteFailedMessage(const QString& path, const platform::FileResult& failure, const platform::SavedFile& saved) {
  // Only a file that was there can have been left as it was.
  const bool said = failure.left != platform::Left::Earlier || saved.hadEarlier;
  // The sentence brings its own leading space, so leaving it out does not double the gap before
  // "Ошибка.".
  const QString left = said ? u' ' + platform::LeftSentence(failure.left) : QString();
  // One arg call with three strings replaces the marks in a single pass, so a "%2" inside the path
  // stays as it is.
  return QStringLiteral("Не удалось записать файл %1: %2.%3 Ошибка.")
      .arg(platform::FileForMessage(QDir::toNativeSeparators(path), saved.file), failure.reason, left);
}

void SaveWholeFile(const QString& path, const QByteArray& bytes) {
  platform::SavedFile saved;
  const platform::FileResult written = platform::ReplaceFile(path, bytes, platform::kNewFileMode, &saved);
  if (!written) ui::ShowMessage(WriteFailedMessage(path, written, saved));
}

QString NoFileMessage() { return QStringLiteral("Файл не выбран. Ошибка."); }

QString LineTooLongMessage(int line, int limit) {
  return QStringLiteral("Строка %1 файла длиннее %2 символов. Чтение из файла остановлено.").arg(line).arg(limit);
}

void SaveParamsFile(const ParamsFileDialogs& dialogs, const QStringList& lines) {
  const QString chosen =
      ui::SaveFileNameNoOverwriteQuestion(dialogs.saveTitle, ParamsFileFilter(dialogs.suffix), QDir::currentPath());
  if (chosen.isEmpty()) {
    ui::ShowMessage(NoFileMessage());
    return;
  }
  // The suffix is added after the dialog has closed, so the file written may differ from the name
  // picked: "net" with "TX2" becomes "net.TX2".
  const QString path = WithDefaultSuffix(chosen, dialogs.suffix);
  SaveWholeFile(path, EncodeParamsFile(lines));
}

std::optional<QStringList> LoadParamsFile(const ParamsFileDialogs& dialogs, const LineLimits& limits) {
  const QString path = ui::OpenFileName(dialogs.openTitle, ParamsFileFilter(dialogs.suffix), QDir::currentPath());
  if (path.isEmpty()) {
    ui::ShowMessage(NoFileMessage());
    return std::nullopt;
  }
  QByteArray bytes;
  if (const platform::FileResult opened = platform::ReadWholeFile(path, &bytes); !opened) {
    ui::ShowMessage(QStringLiteral("Не удалось открыть файл %1: %2. Ошибка.")
                        .arg(QDir::toNativeSeparators(path), opened.reason));
    return std::nullopt;
  }
  const ParamsFileLines read = DecodeParamsFile(bytes, limits);
  // A line that is too long does not fail the load: the lines before it are still returned, so the
  // caller may get fewer than it has controls for.
  if (read.refusedLine > 0) ui::ShowMessage(LineTooLongMessage(read.refusedLine, read.refusedLimit));
  return read.lines;
}

}  // namespace network
