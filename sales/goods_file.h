// The goods file (*.ART): one goods record per line, each record the parameter text of
// the goods command without the access password. The file is only read, never written.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/frame.h"

namespace sales {

// The longest record a command can carry: a frame's data text less the ';' that follows
// the password (Windows-1251 bytes).
inline constexpr qsizetype kMaxGoodsRecord = static_cast<qsizetype>(qzlink::kMaxRequestData) - 1;

// The records of a goods file's bytes: UTF-8 or UTF-16 when a byte-order mark names it,
// UTF-8 when the bytes are valid UTF-8 holding non-ASCII text, else Windows-1251. Lines
// end with CR LF, LF or a lone CR; an empty line is an empty record; a last line without
// its end is a record too.
QStringList DecodeGoodsFile(const QByteArray& bytes);

// Reads a goods file (a regular file only, opened without blocking); nothing when it
// cannot be read (error then says why).
std::optional<QStringList> ReadGoodsFile(const QString& path, QString* error = nullptr);

// The goods list as an editor holds it: every record followed by a line feed.
QString GoodsListText(const QStringList& records);
// The records of an editor's text: split at line feeds, the empty text after the last
// line feed being no record (so an empty text is an empty list).
QStringList GoodsListRecords(const QString& text);

// The goods code of a record: its first field as a 64-bit decimal integer.
std::optional<int64_t> GoodsCode(const QString& record);

// Takes every record longer than kMaxGoodsRecord out of the list (no command could carry
// it, and an editor lays out a very long line slowly); returns their line numbers (from
// 1) in order.
std::vector<int> DropOverlongRecords(QStringList& records);
// The message naming the records left out: their count and the first line.
QString OverlongRecordsMessage(const std::vector<int>& lines);

}  // namespace sales
