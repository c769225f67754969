// The command test window's logic without widgets: code text, data text, the bar-code
// separator rule, the status-bytes text and the height for a number of slots.
#include "console/command_line.h"

#include <gtest/gtest.h>

#include "link/frame.h"
#include "link/link.h"
#include "platform/cp1251.h"

namespace {

using console::CodeCheck;
using console::DataText;

// The length is judged before the digits: "71h" is of the wrong length although "h" is no digit
// either. Length means characters and not bytes, so "Я1" passes that check and fails on its
// letter. "00" has valid digits and is still refused as InvalidDigit, so zero is never a command
// code.
TEST(CommandCodeText, IsTwoHexadecimalDigitsOfEitherCase) {
  struct Case {
    QString text;
    CodeCheck::Result result;
    int code;
  };
  const Case cases[] = {
      {"0a", CodeCheck::Ok, 0x0A},          {"0A", CodeCheck::Ok, 0x0A},
      {"ff", CodeCheck::Ok, 0xFF},          {"Ff", CodeCheck::Ok, 0xFF},
      {"71", CodeCheck::Ok, 0x71},          {"01", CodeCheck::Ok, 0x01},
      {"90", CodeCheck::Ok, 0x90},          {"7", CodeCheck::WrongLength, 0},
      {"71h", CodeCheck::WrongLength, 0},   {"", CodeCheck::WrongLength, 0},
      {"7G", CodeCheck::InvalidDigit, 0},   {"Я1", CodeCheck::InvalidDigit, 0},
      {"g0", CodeCheck::InvalidDigit, 0},   {" 1", CodeCheck::InvalidDigit, 0},
      {"0x", CodeCheck::InvalidDigit, 0},   {"00", CodeCheck::InvalidDigit, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const CodeCheck check = console::ParseCommandCode(c.text);
    EXPECT_EQ(check.result, c.result);
    // The zeros beside the refusals in the table are fillers; the code after a refusal is not
    // pinned down.
    if (c.result == CodeCheck::Ok) {
      EXPECT_EQ(check.code, c.code);
    }
  }
}

// For 71h the separators from the fifth on become A0h, except the last one. "1;2;3;4;5;6;7;" has
// seven, so the fifth and sixth change; in "1;2;3;4;5;" the fifth is the last and stays. A line
// that is not empty must end in a separator, while an empty one passes. The other codes, 70h among
// them, send the line as typed.
TEST(CommandDataText, PasswordSeparatorThenTheLine) {
  const std::string a0(1, static_cast<char>(0xA0));
  struct Case {
    int code;
    std::string password;
    std::string line;
    DataText::Result result;
    std::string data;
  };
  const Case cases[] = {
      {0x71, "000000", "", DataText::Ok, "000000;"},
      {0x71, "000000", "1;2;3;4;5;6;", DataText::Ok, "000000;1;2;3;4;5" + a0 + "6;"},
      {0x71, "000000", "1;2;3;4;5;6;7;", DataText::Ok, "000000;1;2;3;4;5" + a0 + "6" + a0 + "7;"},
      {0x71, "000000", "1;2;3;4;5;", DataText::Ok, "000000;1;2;3;4;5;"},
      {0x71, "000000", ";;;;;;", DataText::Ok, "000000;;;;;" + a0 + ";"},
      {0x71, "000000", "1;2", DataText::MissingLastSeparator, ""},
      {0x71, "000000", "1;2;3;4;5;6", DataText::MissingLastSeparator, ""},
      {0x70, "000000", "1;2", DataText::Ok, "000000;1;2"},
      {0x70, "000000", "1;2;3;4;5;6;", DataText::Ok, "000000;1;2;3;4;5;6;"},
      {0x21, "", "", DataText::Ok, ";"},
      {0x71, "", "", DataText::Ok, ";"},
      {0x61, "1", platform::Utf8ToCp1251("Привет;"), DataText::Ok, "1;" + platform::Utf8ToCp1251("Привет;")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const DataText text = console::BuildDataText(c.code, c.password, c.line);
    EXPECT_EQ(text.result, c.result);
    // Checked for refusals too: their data has to be empty, so nothing half built can be sent.
    EXPECT_EQ(text.data, c.data);
  }
}

TEST(CommandDataText, LongerThanTheLinkCarriesIsRefused) {
  const std::string password = "000000";
  // What the limit leaves for the line after the password and the one separator that always
  // follows it.
  const std::size_t room = qzlink::kMaxRequestData - password.size() - 1;
  struct Case {
    int code;
    std::size_t lineLength;
    DataText::Result result;
  };
  // Both codes have the same boundary, because 71h replaces separators byte for byte and does not
  // change the length.
  const Case cases[] = {{0x61, room, DataText::Ok},
                        {0x61, room + 1, DataText::TooLong},
                        {0x61, 400, DataText::TooLong},
                        {0x71, room, DataText::Ok},
                        {0x71, room + 1, DataText::TooLong}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineLength);
    const std::string line = std::string(c.lineLength - 1, 'x') + ";";
    const DataText text = console::BuildDataText(c.code, password, line);
    EXPECT_EQ(text.result, c.result);
    if (c.result == DataText::Ok) {
      // The accepted cases fill the limit to the last byte, so a bound one too strict fails here
      // and one too loose fails at room + 1.
      EXPECT_EQ(text.data.size(), qzlink::kMaxRequestData);
    }
  }
  // Windows-1251 bytes count, not UTF-8 ones: 212 Cyrillic letters fit.
  const QString cyrillic(static_cast<int>(room) - 1, QChar(0x0416));
  // One byte per letter plus the separator makes exactly `room`; counted as UTF-8 the letters
  // would take twice as much and be refused.
  EXPECT_EQ(console::BuildDataText(0x61, password, platform::ToCp1251(cyrillic + ";")).result, DataText::Ok);
}

TEST(CommandDataText, RefusalMessagesAreTheWindowsOwn) {
  EXPECT_EQ(console::WrongCodeLengthMessage(), "Ошибка! Неправильный код команды!");
  EXPECT_EQ(console::InvalidCodeMessage(), "Неверный код команды");
  EXPECT_EQ(console::MissingLastSeparatorMessage(), "Отсутствует последний разделитель - ;. Ошибка!");
  // Only the presence of this text is required, while the other three are fixed word for word.
  EXPECT_FALSE(console::DataTooLongMessage().isEmpty());
}

TEST(StatusBytesText, TwoUpperCaseDigitsEachOneBlankApart) {
  struct Case {
    std::array<uint8_t, 6> bytes;
    const char* text;
  };
  const Case cases[] = {{{1, 2, 3, 4, 5, 6}, "01 02 03 04 05 06"},
                        {{0, 0, 0, 0, 0, 0}, "00 00 00 00 00 00"},
                        {{0x7F, 0x0A, 0x2B, 0x40, 0x1C, 0x7E}, "7F 0A 2B 40 1C 7E"}};
  for (const Case& c : cases) {
    const QString text = console::StatusBytesText(c.bytes);
    EXPECT_EQ(text, c.text);
    // Six pairs of digits and five blanks make 17, with no blank at the end; 0Ah keeps its leading
    // zero.
    EXPECT_EQ(text.size(), 17);
  }
}

// Each slot adds 144 to the height: 182, 326, 470. The series is not carried on, so four slots
// give no value and not 614, just like zero, negative and larger counts; the caller has to handle
// the empty result.
TEST(SlotCountHeight, OneTwoThreeSlotsElseTheDesignedHeight) {
  struct Case {
    int count;
    std::optional<int> height;
  };
  const Case cases[] = {{1, 182}, {2, 326}, {3, 470}, {4, std::nullopt}, {0, std::nullopt},
                        {5, std::nullopt}, {7, std::nullopt}, {-1, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(console::HeightForSlotCount(c.count), c.height);
  }
}

}  // namespace
