/*
 * Checks the lookup of command texts by command code against a list of the codes that have texts.
 * Two parallel tables, both indexed by the code minus kFirstTableCode, must be filled for exactly
 * the same codes, and CommandName must agree with the description table or fall back to one fixed
 * text. The tables hold CP1251 bytes, so a test converts either the entry or its expected text
 * before comparing.
 */
#include "link/command_table.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/cp1251.h"

namespace {

std::string Utf8(const std::string& cp1251) { return platform::Cp1251ToUtf8(cp1251); }

// Keep this in step with the tables: a text for an unlisted code fails the first test just as a
// missing text does.
const std::set<int> kDescribed = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2B, 0x2C, 0x2D,
                                  0x2E, 0x2F, 0x30, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x60,
                                  0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D,
                                  0x6E, 0x6F, 0x80, 0x81, 0x82, 0x83, 0xA0, 0xA1, 0xA2, 0xA3};

TEST(CommandTable, DescribedCodesHaveBothTextsAndTheirPrefix) {
  const auto& descriptions = qzlink::CommandDescriptions();
  const auto& formats = qzlink::CommandParamFormats();
  for (int code = qzlink::kFirstTableCode; code <= qzlink::kLastTableCode; ++code) {
    const auto i = static_cast<std::size_t>(code - qzlink::kFirstTableCode);
    const bool described = kDescribed.count(code) > 0;
    EXPECT_EQ(!descriptions[i].empty(), described) << std::hex << code;
    EXPECT_EQ(!formats[i].empty(), described) << std::hex << code;
    if (!described) continue;
    char prefix[32];
    // In UTF-8 the word and its space take 15 bytes and "20h: " takes 5, so with the terminator 21
    // of the 32 bytes are used.
    std::snprintf(prefix, sizeof prefix, "Команда %02Xh: ", code);
    EXPECT_EQ(Utf8(descriptions[i]).rfind(prefix, 0), 0u) << Utf8(descriptions[i]);
    EXPECT_EQ(qzlink::CommandName(code), descriptions[i]);
  }
}

TEST(CommandTable, TextsAsTheyStand) {
  struct Case {
    int code;
    const char* description;
    const char* format;
  };
  // Spacing and brackets count: 65h has two spaces inside its description and no angle brackets
  // around its format, unlike 46h.
  const Case cases[] = {
      {0x20, "Команда 20h: Установка даты и времени", "<DDMMYY>;<HHMM>;"},
      {0x27, "Команда 27h: Программирование параметров регистратора",
       "<скор.>;<контр.печ.>;<парам. док.>;<лог.польз.>;<имп.ден.ящика>;<обн.баз.тов.>;"},
      {0x43, "Команда 43h: Программирование фискального номера", "<фискальный номер>"},
      {0x46, "Команда 46h: Чтение налогового/идентификационного номера", "<Параметров нет>"},
      {0x65, "Команда 65h: Закрытие  фискального чека", "Параметров нет"},
      {0x6B, "Команда 6Bh: Аннулирования", "<тип операции аннулирования(0-3)>"},
      {0x81, "Команда 81h: Вывод информации на дисплей", "<функция  (0-3)>;<текст>;"},
      {0xA2, "Команда A2h: Поиск отчета по дате", "<дата DDMMYY>;<тип: 0 - первый, 1 - последний>;"},
      {0xA3, "Команда A3h: Печать периодического отчета",
       "<номер начального>;<номер завершающего>;<тип: 0 - сокращенный, 1 - полный>;"},
  };
  for (const Case& c : cases) {
    const auto i = static_cast<std::size_t>(c.code - qzlink::kFirstTableCode);
    EXPECT_EQ(qzlink::CommandDescriptions()[i], platform::Utf8ToCp1251(c.description));
    EXPECT_EQ(qzlink::CommandParamFormats()[i], platform::Utf8ToCp1251(c.format));
  }
}

TEST(CommandTable, InvalidCommand) {
  const std::string invalid = platform::Utf8ToCp1251("Неверная команда");
  EXPECT_EQ(qzlink::InvalidCommandText(), invalid);
  // The value must be range-checked as a whole int: 120h cut to a byte would pass for 20h, which
  // has a name.
  for (int code : {0x2A, 0x31, 0x3F, 0x5F, 0x70, 0x84, 0x90, 0x9F, 0xA4, 0xFF, 0x00, 0x1F, -1, 0x120}) {
    EXPECT_EQ(qzlink::CommandName(code), invalid) << std::hex << code;
  }
}

}  // namespace
