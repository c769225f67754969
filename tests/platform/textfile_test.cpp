/*
 * Checks the text helpers with tables of inputs and exact results: bytes are decoded to text, text
 * is split into lines, lines are encoded to bytes, and a last test chains all three.
 */
#include <gtest/gtest.h>

#include "platform/textfile.h"

namespace {

TEST(TextFile, DecodesUtf8OrWindows1251) {
  struct Case { QByteArray bytes; QString want; };
  const Case cases[] = {
      {"\xCF\xF0\xE8\xE2\xE5\xF2", QString::fromUtf8("Привет")},      // Windows-1251
      {"Привет", QString::fromUtf8("Привет")},                         // UTF-8 without a mark
      {"\xEF\xBB\xBFplain", "plain"},                                   // mark dropped
      {"\xEF\xBB\xBF", ""},
      {"plain ascii", "plain ascii"},
      {"", ""},
      {"Привет \xCF", QString::fromUtf8("Рџ") + QString::fromUtf8("СЂРёРІРµС‚ П")},  // not valid UTF-8
      {"\xC0\xAF", QString::fromUtf8("АЇ")},                           // overlong form: not UTF-8
      {"\xED\xA0\x80", QString::fromUtf8("н\u00A0Ђ")},                       // encoded surrogate: not UTF-8
      {"\xF4\x90\x80\x80", QString::fromUtf8("фђЂЂ")},                   // above U+10FFFF: not UTF-8
      {"\xE2\x82", QString::fromUtf8("в\u201A")},                            // cut-short sequence
      {"\xF0\x9F\x98\x80", QString::fromUtf8("😀")},
  };
  // One bad sequence turns the whole text to Windows-1251, its valid UTF-8 part included; C0 AF
  // thus gives two letters. A failure prints hex, since the bytes may not be readable text.
  for (const Case& c : cases) EXPECT_EQ(platform::DecodeText(c.bytes), c.want) << c.bytes.toHex().toStdString();
}

TEST(TextFile, SplitsEveryKindOfLineEnd) {
  struct Case { QString text; QStringList want; };
  const Case cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r\n\r\nc", {"a", "b", "", "c"}},
      {"a\r", {"a"}},
      {"\n", {""}},
      {"\n\r", {"", ""}},
      {"", {}},
      {"one", {"one"}},
  };
  // An end closes a line, so a final one adds no empty line; "\n\r" is two ends, unlike "\r\n".
  for (const Case& c : cases) EXPECT_EQ(platform::SplitLines(c.text), c.want) << c.text.toStdString();
}

TEST(TextFile, WritesWindows1251WithCrLf) {
  struct Case { QStringList lines; QByteArray want; };
  const Case cases[] = {
      {{QString::fromUtf8("Чек"), "x"}, "\xD7\xE5\xEA\r\nx\r\n"},
      {{""}, "\r\n"},
      {{}, ""},
      {{QString::fromUtf8("日")}, "?\r\n"},
  };
  // The last line gets CRLF too, which keeps one empty line (two bytes) distinct from no lines.
  for (const Case& c : cases) EXPECT_EQ(platform::EncodeTextLines(c.lines), c.want);
}

TEST(TextFile, WrittenLinesReadBack) {
  const QStringList lines = {QString::fromUtf8("Товар;1.000;12.50"), "", "end"};
  // The Cyrillic word starts D2 EE, invalid as UTF-8, so decoding falls back to Windows-1251.
  EXPECT_EQ(platform::SplitLines(platform::DecodeText(platform::EncodeTextLines(lines))), lines);
}

}  // namespace
