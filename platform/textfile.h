// Reading and writing the program's text files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// UTF-8 when there is a BOM or the bytes are valid UTF-8 with non-ASCII, else Windows-1251.
QString DecodeText(const QByteArray& bytes);

// Whether DecodeText takes the bytes as UTF-8.
bool IsUtf8Text(const QByteArray& bytes);

// Lines ended by CR LF, LF or a lone CR.
QStringList SplitLines(const QString& text);

// Windows-1251, each line ended by CR LF.
QByteArray EncodeTextLines(const QStringList& lines);

}  // namespace platform
