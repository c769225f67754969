#include "network/server_params_dialogs.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "ui/presenter.h"

namespace network {

QString ParamsFileFilter(const QString& suffix) {
  return QStringLiteral("Text files (*.%1 *.%2);;All files (*)").arg(suffix.toLower(), suffix.toUpper());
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
  const QString path = WithDefaultSuffix(chosen, dialogs.suffix);
  QSaveFile file(path);
  const QByteArray bytes = EncodeParamsFile(lines);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    ui::ShowMessage(QStringLiteral("Не удалось записать файл %1. Ошибка.").arg(QDir::toNativeSeparators(path)));
  }
}

std::optional<QStringList> LoadParamsFile(const ParamsFileDialogs& dialogs, const LineLimits& limits) {
  const QString path = ui::OpenFileName(dialogs.openTitle, ParamsFileFilter(dialogs.suffix), QDir::currentPath());
  if (path.isEmpty()) {
    ui::ShowMessage(NoFileMessage());
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ui::ShowMessage(QStringLiteral("Не удалось открыть файл %1. Ошибка.").arg(QDir::toNativeSeparators(path)));
    return std::nullopt;
  }
  const ParamsFileLines read = DecodeParamsFile(file.readAll(), limits);
  if (read.refusedLine > 0) ui::ShowMessage(LineTooLongMessage(read.refusedLine, read.refusedLimit));
  return read.lines;
}

}  // namespace network
