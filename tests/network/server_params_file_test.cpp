// The server-parameter files without windows: the bytes written, whole-line reading with
// the limits of the edits, the two flag rules and the default suffix.
#include "network/server_params_file.h"

#include <gtest/gtest.h>

#include "platform/cp1251.h"

namespace {

// Exercises the parameter-file functions on bytes in memory, with no disk, window or register.
// Lines are encoded to Windows-1251 and decoded against a layout, which fixes how many lines are
// read and how long each may be. The result holds the lines accepted so far and refusedLine, which
// is 0 when none was refused and otherwise counts from 1. This helper turns UTF-8 literals into
// the expected bytes, one for each Cyrillic letter.
QByteArray Cp1251(const char* utf8) { return QByteArray::fromStdString(platform::Utf8ToCp1251(utf8)); }

TEST(ServerParamsFile, WritesWindows1251LinesEndedByCrLf) {
  const QByteArray bytes =
      network::EncodeParamsFile({QStringLiteral("1"), QStringLiteral("10.0.0.1"), QStringLiteral("сервер.рф")});
  EXPECT_EQ(bytes, QByteArray("1\r\n10.0.0.1\r\n") + Cp1251("сервер.рф") + "\r\n");
}

TEST(ServerParamsFile, WrittenLinesReadBackIdentically) {
  // The address, port and name have exactly their greatest lengths of 15, 5 and 39, so this also
  // shows that the limits are inclusive.
  const QStringList lines{QStringLiteral("0"),          QStringLiteral("192.168.000.001"), QStringLiteral("65535"),
                          QString(39, u'ж'),            QStringLiteral("1")};
  const network::ParamsFileLines read =
      network::DecodeParamsFile(network::EncodeParamsFile(lines), network::kRemoteServiceLines);
  EXPECT_EQ(read.lines, lines);
  EXPECT_EQ(read.refusedLine, 0);
}

TEST(ServerParamsFile, ReadsCrLfAndLfLinesAndStopsAtTheLayoutsEnd) {
  // The sales layout has four lines, so "extra" is dropped without counting as refused.
  const network::ParamsFileLines read =
      network::DecodeParamsFile("10.0.0.1\n80\r\nname\n1\r\nextra\r\n", network::kSalesServerLines);
  EXPECT_EQ(read.lines, (QStringList{"10.0.0.1", "80", "name", "1"}));
}

TEST(ServerParamsFile, KeepsBlanksAndTakesAnEndedFileAsFewerLines) {
  const network::ParamsFileLines read = network::DecodeParamsFile(" 10.0.0.1 \r\n\r\n", network::kSalesServerLines);
  // The empty second line counts as a value, but the end of the data after its CR LF doesn't add a
  // third. In the same way an empty file gives no lines, not a single empty one.
  EXPECT_EQ(read.lines, (QStringList{" 10.0.0.1 ", ""}));
  EXPECT_TRUE(network::DecodeParamsFile("", network::kSalesServerLines).lines.isEmpty());
}

TEST(ServerParamsFile, ALineLongerThanItsEditStopsTheReadingThere) {
  const QByteArray name40(40, 'n');
  const network::ParamsFileLines read =
      network::DecodeParamsFile("1.2.3.4\r\n80\r\n" + name40 + "\r\n1\r\n", network::kSalesServerLines);
  // The valid flag line after the refused name isn't read either.
  EXPECT_EQ(read.lines, (QStringList{"1.2.3.4", "80"}));
  EXPECT_EQ(read.refusedLine, 3);
  EXPECT_EQ(read.refusedLimit, 39);
  // Windows-1251 bytes are counted: 39 Cyrillic letters fit.
  const network::ParamsFileLines cyrillic =
      network::DecodeParamsFile("1.2.3.4\r\n80\r\n" + Cp1251("ж").repeated(39) + "\r\n1\r\n", network::kSalesServerLines);
  // In UTF-8 the same letters would take 78 bytes and break the limit of 39.
  EXPECT_EQ(cyrillic.refusedLine, 0);
  EXPECT_EQ(cyrillic.lines.size(), 4);
  // A flag line has no limit.
  const network::ParamsFileLines flag =
      network::DecodeParamsFile(QByteArray(100, '0') + "\r\n1.2.3.4\r\n", network::kRemoteServiceLines);
  EXPECT_EQ(flag.lines.size(), 2);
  // An address of 16 characters is refused, one of 15 is not.
  EXPECT_EQ(network::DecodeParamsFile("0\r\n192.168.100.100\r\n", network::kRemoteServiceLines).refusedLine, 0);
  EXPECT_EQ(network::DecodeParamsFile("0\r\n192.168.100.1000\r\n", network::kRemoteServiceLines).refusedLine, 2);
}

TEST(ServerParamsFile, FlagRules) {
  struct Case {
    const char* line;
    bool first;
    bool last;
  };
  // The first-line rule looks only at the first character: '0' gives false, anything else true,
  // even an empty line. The last-line rule takes the leading integer and asks whether it is
  // nonzero, so "10abc" is true and "yes" false. "01" separates the two: it starts with '0' but
  // its number is 1.
  const Case cases[] = {{"1", true, true},    {"0", false, false},   {"00", false, false}, {"yes", true, false},
                        {"", true, false},    {"2", true, true},     {"abc", true, false}, {"0x1", false, false},
                        {" 1", true, true},   {"-1", true, true},    {"10abc", true, true}, {"01", false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(network::FirstLineFlag(QString::fromLatin1(c.line)), c.first) << c.line;
    EXPECT_EQ(network::LastLineFlag(QString::fromLatin1(c.line)), c.last) << c.line;
  }
  EXPECT_EQ(network::FlagLine(true), QStringLiteral("1"));
  EXPECT_EQ(network::FlagLine(false), QStringLiteral("0"));
}

TEST(ServerParamsFile, DefaultSuffixOnlyWhenTheNameHasNone) {
  EXPECT_EQ(network::WithDefaultSuffix(QStringLiteral("/tmp/a"), QStringLiteral("TX2")), QStringLiteral("/tmp/a.TX2"));
  EXPECT_EQ(network::WithDefaultSuffix(QStringLiteral("/tmp/a.tx2"), QStringLiteral("TX2")),
            QStringLiteral("/tmp/a.tx2"));
  // A different suffix counts as a suffix too and isn't replaced or extended.
  EXPECT_EQ(network::WithDefaultSuffix(QStringLiteral("/tmp/a.txt"), QStringLiteral("TX2")),
            QStringLiteral("/tmp/a.txt"));
  // An empty name must stay empty, or it would become ".TX2" and pass for a chosen file.
  EXPECT_EQ(network::WithDefaultSuffix(QString(), QStringLiteral("TX2")), QString());
}

}  // namespace
