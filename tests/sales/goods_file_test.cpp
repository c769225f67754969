// The goods file and the goods list without any window: decoding, line ends, empty
// records, the editor's text, the goods code, and which records may be sent.
#include "sales/goods_file.h"
#include "sales/goods_loading.h"
#include "platform/cp1251.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <string>

namespace {

// Both byte arrays below have to decode to this one string, so a single expected record serves the
// cases with and without a byte order mark.
const QString kBread = QStringLiteral("1;Хліб;12.50;1;1;");
// "1;Хліб;12.50;1;1;" in Windows-1251 and in UTF-8.
const char kBreadCp1251[] = "1;\xD5\xEB\xB3\xE1;12.50;1;1;";
const char kBreadUtf8[] = "1;\xD0\xA5\xD0\xBB\xD1\x96\xD0\xB1;12.50;1;1;";

struct DecodeCase {
  const char* name;
  QByteArray bytes;
  QStringList records;
};

// A line end closes a record; it does not separate two. So "a\r\n\r\nb\r\n\r\n" is four records
// with the last one empty, a lone "\r\n" is one empty record, and a file of no bytes has none. A
// last line that lacks its end still counts.
TEST(GoodsFile, DecodesLineEndsEmptyRecordsAndEncodings) {
  const QString milk = QStringLiteral("2;Milk;20.00;1;1;");
  // The UTF-16 cases give their lengths because the data holds zero bytes, at which a plain C
  // string would stop: "1;" with CR LF is four units, 8 bytes. Two literals are split on purpose.
  // Joined, \xBF followed by 2 would be read as one longer hex escape, and \0 followed by 1 as the
  // octal escape \01.
  const DecodeCase cases[] = {
      {"CR LF", QByteArray("2;Milk;20.00;1;1;\r\n3;B;\r\n"), {milk, QStringLiteral("3;B;")}},
      {"LF", QByteArray("2;Milk;20.00;1;1;\n3;B;\n"), {milk, QStringLiteral("3;B;")}},
      {"lone CR", QByteArray("2;Milk;20.00;1;1;\r3;B;\r"), {milk, QStringLiteral("3;B;")}},
      {"mixed ends", QByteArray("a\r\nb\nc\rd"), {"a", "b", "c", "d"}},
      {"last line without its end", QByteArray("2;Milk;20.00;1;1;\r\n3;B;"), {milk, QStringLiteral("3;B;")}},
      {"empty lines are records", QByteArray("a\r\n\r\nb\r\n\r\n"), {"a", "", "b", ""}},
      {"one empty line", QByteArray("\r\n"), {""}},
      {"empty file", QByteArray(), {}},
      {"Windows-1251", QByteArray(kBreadCp1251) + "\r\n", {kBread}},
      {"UTF-8 BOM", QByteArray("\xEF\xBB\xBF") + kBreadUtf8 + "\r\n" + "2;A;\r\n", {kBread, "2;A;"}},
      {"UTF-8 BOM, ASCII only", QByteArray("\xEF\xBB\xBF" "2;A;\n"), {"2;A;"}},
      {"UTF-8 without BOM", QByteArray(kBreadUtf8) + "\n", {kBread}},
      {"UTF-16LE BOM", QByteArray("\xFF\xFE", 2) + QByteArray("1\0;\0\r\0\n\0", 8) + QByteArray("2\0;\0", 4),
       {"1;", "2;"}},
      {"UTF-16BE BOM", QByteArray("\xFE\xFF", 2) + QByteArray("\0" "1\0;\0\n", 6), {"1;"}},
      {"semicolons and blanks kept", QByteArray(" 7 ; x ;;;;;;;;\r\n"), {" 7 ; x ;;;;;;;;"}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sales::DecodeGoodsFile(c.bytes), c.records);
    // The editor's text gives back the same records.
    EXPECT_EQ(sales::GoodsListRecords(sales::GoodsListText(c.records)), c.records);
  }
}

TEST(GoodsFile, ReadsAFileAndSaysWhyItCannot) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("GOODS.ART"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(kBreadCp1251) + "\r\n\r\n");
  // Closing flushes QFile's buffer; without it the read below, which opens the path anew, could
  // find a shorter file.
  file.close();
  // The result is an optional, and an empty one compares unequal to any list, so this line also
  // fails when the file can't be read.
  EXPECT_EQ(sales::ReadGoodsFile(path), (QStringList{kBread, QString()}));

  QString error;
  EXPECT_FALSE(sales::ReadGoodsFile(dir.filePath(QStringLiteral("none.ART")), &error).has_value());
  EXPECT_FALSE(error.isEmpty());
}

// An end after the last record is optional unless that record is empty: "a\nb" and "a\nb\n" are
// the same two records, but "\n" is one empty record and "" is none. For the round trip above, the
// text of {"a", "", "b", ""} therefore has to end in two line ends, or the last record would be
// lost.
TEST(GoodsFile, EditorTextGivesOneRecordPerLine) {
  const struct {
    const char* text;
    QStringList records;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"\n", {""}},
      {"a\n\nb", {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sales::GoodsListRecords(QString::fromLatin1(c.text)), c.records);
  }
}

TEST(GoodsFile, GoodsCodeIsTheFirstFieldAsA64BitInteger) {
  EXPECT_EQ(sales::GoodsCode(kBread), 1);
  EXPECT_EQ(sales::GoodsCode(QStringLiteral("9223372036854775807;x;")), INT64_C(9223372036854775807));
  // This code is above the signed 32-bit maximum of 2147483647, so it would be damaged by a
  // narrower type on the way.
  EXPECT_EQ(sales::GoodsCode(QStringLiteral("4000000000;x;")), INT64_C(4000000000));
  EXPECT_FALSE(sales::GoodsCode(QStringLiteral("abc;x;")).has_value());
  EXPECT_FALSE(sales::GoodsCode(QString()).has_value());
  // One above the 64-bit maximum gives no code; it must not wrap to a negative number.
  EXPECT_FALSE(sales::GoodsCode(QStringLiteral("9223372036854775808;")).has_value());
}

// The limit counts Windows-1251 bytes and leaves no room for a password. With the six-byte
// password of the GoodsLoading test below, only 219 - 6 - 1 = 212 bytes remain, so a record of 213
// to 218 bytes stays in the list but is refused when it is to be sent.
TEST(GoodsFile, RecordsTooLongForACommandAreLeftOutAndNamed) {
  const QString fits = QString(218, QLatin1Char('7'));  // a frame's data less the ';' after the password
  const QString tooLong = fits + QLatin1Char('7');
  const QString cyrillicFits = QString(218, QChar(0x0416));
  // 110 characters outside the basic plane: 220 UTF-16 units, 110 Windows-1251 bytes.
  QString astral;
  for (int i = 0; i < 110; ++i) astral += QString::fromUcs4(U"\U0001F600", 1);
  const struct {
    const char* name;
    QStringList records;
    QStringList kept;
    std::vector<int> dropped;
  } cases[] = {
      {"218 bytes", {fits}, {fits}, {}},
      {"218 bytes of Cyrillic", {cyrillicFits}, {cyrillicFits}, {}},
      {"220 UTF-16 units in 110 bytes", {astral}, {astral}, {}},
      {"219 bytes", {tooLong}, {}, {1}},
      {"219 bytes of Cyrillic", {cyrillicFits + QChar(0x0416)}, {}, {1}},
      {"between others, empty lines kept",
       {"1;A;", tooLong, "", tooLong + tooLong, "5;E;"},
       {"1;A;", "", "5;E;"},
       {2, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // DropOverlongRecords removes records from the list it is given, so it works on a copy of the
    // constant case.
    QStringList records = c.records;
    EXPECT_EQ(sales::DropOverlongRecords(records), c.dropped);
    EXPECT_EQ(records, c.kept);
  }
  // The two 2s in the message differ in meaning: the first is how many lines were dropped, the
  // second is the first dropped line's number.
  EXPECT_EQ(sales::OverlongRecordsMessage({2, 4}),
            QStringLiteral("Не загружено строк длиннее 218 символов: 2, первая из них - строка 2."));
}

TEST(GoodsLoading, ARecordWithAControlByteOrTooLongForAFrameIsNotSent) {
  const std::string password = "135790";
  // 219 bytes of data text at most: password, ';' and 212 bytes of record.
  const QString fits = QString(212, QLatin1Char('7'));
  const QString cyrillicFits = QString(212, QChar(0x0416));  // one Windows-1251 byte each
  const struct {
    const char* name;
    QString record;
    bool sent;
  } cases[] = {
      {"ordinary", kBread, true},
      {"empty", QString(), true},
      {"eight semicolons", QStringLiteral("1;a;1.00;1;1;0;0;0;"), true},
      {"219 bytes", fits, true},
      {"219 bytes of Cyrillic", cyrillicFits, true},
      {"220 bytes", fits + QLatin1Char('7'), false},
      {"tab", QStringLiteral("1;a\tb;"), false},
      {"byte 1Fh", QStringLiteral("1;a") + QChar(0x1F), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> data = sales::GoodsLineData(password, c.record);
    // ASSERT, because the next step dereferences the optional, which is empty for a refused
    // record.
    ASSERT_EQ(data.has_value(), c.sent);
    if (c.sent) {
      EXPECT_EQ(*data, password + ";" + platform::ToCp1251(c.record));
    }
  }
}

// Line numbers start at 1, and 0 stands for none: firstNotAccepted 0 means no line failed, endedAt
// 0 means the run reached the end of the list.
sales::GoodsLoadSummary Summary(int records, int notAccepted, int firstNotAccepted, int endedAt = 0) {
  sales::GoodsLoadSummary summary;
  summary.records = records;
  summary.notAccepted = notAccepted;
  summary.firstNotAccepted = firstNotAccepted;
  summary.endedAt = endedAt;
  return summary;
}

TEST(GoodsLoading, TheMessageSaysHowManyLinesWereNotAcceptedAndTheFirst) {
  EXPECT_EQ(sales::GoodsLoadMessage(Summary(10, 0, 0)), QStringLiteral("Завершено"));
  EXPECT_EQ(sales::GoodsLoadMessage(Summary(0, 0, 0)), QStringLiteral("Завершено"));
  EXPECT_EQ(sales::GoodsLoadMessage(Summary(10, 2, 4)),
            QStringLiteral("Завершено\nНе записано строк: 2, первая из них - строка 4."));
  // A run that ended at an unanswered line: the lines before it that were not refused
  // were written.
  EXPECT_EQ(sales::GoodsLoadMessage(Summary(1000, 2, 4, 7)),
            QStringLiteral("Ошибка! Таймаут устройства! Запись прервана на строке 7.\n"
                           "Записано строк: 5 из 1000, первая не записанная - строка 4."));
  // A line the link sent nothing for: its reason, never a time-out; without a reason (the
  // link told the user itself) only where the run ended.
  sales::GoodsLoadSummary refused = Summary(3, 2, 2, 3);
  refused.linkSentNothing = true;
  refused.linkReason = QStringLiteral("Команда не отправлена.");
  EXPECT_EQ(sales::GoodsLoadMessage(refused), QStringLiteral("Команда не отправлена.\nЗапись прервана на строке 3.\n"
                                                             "Записано строк: 1 из 3, первая не записанная - строка 2."));
  sales::GoodsLoadSummary noLink = Summary(3, 1, 1, 1);
  noLink.linkSentNothing = true;
  EXPECT_EQ(sales::GoodsLoadMessage(noLink),
            QStringLiteral("Запись прервана на строке 1.\nЗаписано строк: 0 из 3, первая не записанная - строка 1."));
}

}  // namespace
