// Reply parsing: the comma rule, the field split and the command name.
#include "link/command_table.h"
#include "link/reply.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp1251.h"
#include "reply_harness.h"
#include "sim/simulator.h"

namespace {

using linktest::ReplyBench;

// Wraps the data in a whole reply frame with SEQ 22h and the given CMD, so that the parser gets it
// through the reader. The result code and the status bytes keep the defaults of sim::Reply.
std::string Reply(std::string data, uint8_t cmd) {
  sim::Reply r;
  r.data = std::move(data);
  return sim::BuildReply(0x22, cmd, r);
}

std::vector<std::string> FieldsOf(const qzlink::TReply& r) {
  std::vector<std::string> out;
  for (int k = 0; k < r.FieldCount; ++k) out.emplace_back(r.Field(k));
  return out;
}

TEST(ParseReply, CommaRuleByCommand) {
  struct Case {
    int cmd;
    std::string data;
    std::vector<std::string> fields;
  };
  // 0x32 and 0x35 insert a comma after the first character. 0x3E puts it in place of the ninth, so
  // "123456789;" gives "12345678," and the 9 is gone. 0x5A turns blanks among the first 20
  // characters into commas, and 0x21 changes nothing.
  const Case cases[] = {
      {0x32, "12345;", {"1,2345"}},
      {0x35, "12345;", {"1,2345"}},
      {0x32, "7;", {"7,"}},  // the ';' counts as a second character
      {0x35, "7", {"7"}},               // a single character stays
      {0x3E, "12345678", {"12345678"}},  // exactly 8 characters: unchanged
      {0x3E, "123456789;", {"12345678,"}},
      {0x3E, "1234567890;5;", {"12345678,0", "5"}},
      {0x5A, "a b c;d e;", {"a,b,c", "d,e"}},
      {0x5A, "0123456789012345678 x y;", {"0123456789012345678,x y"}},  // blanks past 20 stay
      {0x21, "1 2345;", {"1 2345"}},
  };
  for (const Case& c : cases) {
    ReplyBench bench;
    bench.Attempt(Reply(c.data, static_cast<uint8_t>(c.cmd)), c.cmd);
    // The comma rule shows in the fields alone; Data keeps the text as it was received.
    EXPECT_EQ(bench.record.Data, c.data) << std::hex << c.cmd << " " << c.data;
    EXPECT_EQ(FieldsOf(bench.record), c.fields) << std::hex << c.cmd << " " << c.data;
  }
}

TEST(ParseReply, FieldSplit) {
  struct Case {
    std::string text;
    std::vector<std::string> fields;
  };
  // A lone ";" is one empty field, while empty text has none. A doubled ";" at the end adds no
  // field, and with three of them one stays in the last field: "1;2;;;" gives "1" and "2;".
  const Case cases[] = {
      {"12;34;", {"12", "34"}},
      {"12;;34;", {"12", "", "34"}},
      {";5;", {"", "5"}},
      {";", {""}},
      {"1;2;;", {"1", "2"}},
      {"1;2;;;", {"1", "2;"}},
      {"x", {"x"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::array<std::string, qzlink::kMaxFields> fields;
    // The filler proves that the split itself empties the slots past the count.
    fields.fill("stale");
    const int count = qzlink::SplitReplyFields(c.text, fields);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + count), c.fields) << c.text;
    for (std::size_t k = static_cast<std::size_t>(count); k < fields.size(); ++k) EXPECT_EQ(fields[k], "") << c.text;
    // The same text through a whole reply.
    ReplyBench bench;
    EXPECT_EQ(bench.Attempt(Reply(c.text, 0x21), 0x21), count) << c.text;
    EXPECT_EQ(FieldsOf(bench.record), c.fields) << c.text;
  }
}

TEST(ParseReply, AtMostTwentyFields) {
  std::string text;
  for (int i = 0; i < 25; ++i) text.append("f").append(std::to_string(i)).append(";");
  ReplyBench bench;
  EXPECT_EQ(bench.Attempt(Reply(text, 0x21), 0x21), 20);
  EXPECT_EQ(bench.record.Field(0), "f0");
  EXPECT_EQ(bench.record.Field(19), "f19");
  // An index at the count or below zero gives an empty string, and Data still holds all 25 pieces.
  EXPECT_EQ(bench.record.Field(20), "");
  EXPECT_EQ(bench.record.Field(-1), "");
  EXPECT_EQ(bench.record.Data, text);
}

TEST(ParseReply, CommandNameOfTheRequest) {
  struct Case {
    int cmd;
    const char* name;
  };
  // 0x2A and 0x90 lie between the two named commands, 0x1F and 0xA4 outside them; these four get
  // the same fallback text.
  const Case cases[] = {
      {0x21, "Команда 21h: Чтение даты и времени"},
      {0xA3, "Команда A3h: Печать периодического отчета"},
      {0x90, "Неверная команда"},
      {0x2A, "Неверная команда"},
      {0x1F, "Неверная команда"},
      {0xA4, "Неверная команда"},
  };
  for (const Case& c : cases) {
    ReplyBench bench;
    bench.Attempt(Reply("", static_cast<uint8_t>(c.cmd)), c.cmd);
    EXPECT_EQ(bench.record.CommandName, platform::Utf8ToCp1251(c.name)) << std::hex << c.cmd;
  }
}

}  // namespace
