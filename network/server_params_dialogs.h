// Saving and loading a server-parameter file through the file dialogs, with the
// messages the server windows show.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "network/server_params_file.h"
#include "platform/files.h"

namespace network {

struct ParamsFileDialogs {
  QString saveTitle;
  QString openTitle;
  QString suffix;  // default suffix, e.g. "TX2"; the filter matches it in either letter case
};

// Asks for a file (no question before overwriting one) and writes the lines, replacing
// the file whole or not at all. Shows "Файл не выбран. Ошибка." when none is chosen, and
// a message naming the file and the reason when it cannot be written.
void SaveParamsFile(const ParamsFileDialogs& dialogs, const QStringList& lines);

// Asks for a file and reads its lines by the limits. Nothing when no file was chosen or it
// cannot be read (a message says so); else the lines taken, after a message naming the
// line that was too long when one was.
std::optional<QStringList> LoadParamsFile(const ParamsFileDialogs& dialogs, const LineLimits& limits);

// Writes bytes as the whole file at path; a failure is shown (WriteFailedMessage).
void SaveWholeFile(const QString& path, const QByteArray& bytes);

// The dialogs' filter: "Text files (*.tx2 *.TX2);;All files (*)" for "TX2".
QString ParamsFileFilter(const QString& suffix);

// The messages.
QString NoFileMessage();
// A save that failed: the file (and the link the path is), the system's reason, and what
// the file holds: an earlier file kept, its earlier bytes put back, or perhaps part of
// the new ones.
QString WriteFailedMessage(const QString& path, const platform::FileResult& failure, const platform::SavedFile& saved);
QString LineTooLongMessage(int line, int limit);

}  // namespace network
