/*
 * Turns the bytes of a goods file into a list of records and converts that list to and from the
 * text of an editor. Bytes are decoded first and split into lines after that, so line ends are
 * found in characters, not in raw bytes. Overlong records are taken out in a separate step, which
 * the caller runs on the list before showing it. No state is kept between calls.
 */
#include "sales/goods_file.h"

#include <QStringDecoder>

#include "platform/files.h"
#include "platform/textfile.h"

namespace sales {

namespace {

// UTF-16 text named by its byte-order mark; nothing for other bytes.
std::optional<QString> DecodeUtf16(const QByteArray& bytes) {
  // Left unset here because the branches that go on to the decoder assign it and the remaining one
  // returns.
  QStringConverter::Encoding encoding;
  if (bytes.startsWith("\xFF\xFE")) {
    encoding = QStringConverter::Utf16LE;
  } else if (bytes.startsWith("\xFE\xFF")) {
    encoding = QStringConverter::Utf16BE;
  } else {
    return std::nullopt;
  }
  QStringDecoder decoder(encoding, QStringConverter::Flag::Default);
  // The two bytes of the mark are cut off, since the encoding is already chosen and they are not
  // text.
  return QString(decoder(bytes.mid(2)));
}

// Whether a text has more Windows-1251 bytes than `limit` (one byte a character; a
// character outside the basic plane is two UTF-16 units). Counts no further than needed.
bool LongerThan(const QString& text, qsizetype limit) {
  // A character takes at least one UTF-16 unit and counts as one byte, so a text with no more
  // units than the limit cannot exceed it.
  if (text.size() <= limit) return false;
  qsizetype bytes = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair counts once: with a limit of 3, two letters and one pair are 4 units but 3
    // bytes, so the text is not too long.
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    if (++bytes > limit) return true;
  }
  return false;
}

}  // namespace

QStringList DecodeGoodsFile(const QByteArray& bytes) {
  const std::optional<QString> utf16 = DecodeUtf16(bytes);
  return platform::SplitLines(utf16 ? *utf16 : platform::DecodeText(bytes));
}

std::optional<QStringList> ReadGoodsFile(const QString& path, QString* error) {
  QByteArray bytes;
  if (const platform::FileResult read = platform::ReadWholeFile(path, &bytes); !read) {
    if (error != nullptr) *error = read.reason;
    return std::nullopt;
  }
  return DecodeGoodsFile(bytes);
}

QString GoodsListText(const QStringList& records) {
  QString text;
  for (const QString& record : records) {
    text += record;
    text += QLatin1Char('\n');
  }
  return text;
}

QStringList GoodsListRecords(const QString& text) {
  if (text.isEmpty()) return {};
  QStringList records = text.split(QLatin1Char('\n'));
  // Undoes the line feed that GoodsListText puts after the last record. An empty last record
  // survives: "a" and "" become "a\n\n", which splits into three parts and loses only the third.
  if (records.last().isEmpty()) records.removeLast();
  return records;
}

std::optional<int64_t> GoodsCode(const QString& record) {
  const QString field = record.section(QLatin1Char(';'), 0, 0).trimmed();
  bool ok = false;
  const qlonglong code = field.toLongLong(&ok);
  // An empty field, other text or a number beyond 64 bits ends here; " 12 ;Tea" gives 12.
  if (!ok) return std::nullopt;
  return static_cast<int64_t>(code);
}

std::vector<int> DropOverlongRecords(QStringList& records) {
  std::vector<int> dropped;
  QStringList kept;
  for (qsizetype i = 0; i < records.size(); ++i) {
    const QString& record = records.at(i);
    if (LongerThan(record, kMaxGoodsRecord)) {
      dropped.push_back(static_cast<int>(i + 1));
    } else {
      kept.append(record);
    }
  }
  if (!dropped.empty()) records = std::move(kept);
  return dropped;
}

QString OverlongRecordsMessage(const std::vector<int>& lines) {
  if (lines.empty()) return {};
  return QStringLiteral("Не загружено строк длиннее %1 символов: %2, первая из них - строка %3.")
      .arg(kMaxGoodsRecord)
      .arg(lines.size())
      .arg(lines.front());
}

}  // namespace sales
