/*
 * Checks how a reply's status bits and code text become a message and a success flag. ErrorText
 * looks first at the time-out and checksum bits, and only without them does the code decide: its
 * group selects the kind of message and its item the detail. Tables of codes run through WithCode
 * and ExpectMessages with a zero status, then separate tests cover the link faults and the QString
 * form of the call.
 */
#include "link/error_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp1251.h"

namespace {

// The default status of 0 carries no link fault, so the code alone decides the result.
qzlink::TReply WithCode(const std::string& code, uint32_t status = 0) {
  qzlink::TReply r;
  r.ErrorCode = code;
  r.Status = status;
  return r;
}

struct Case {
  std::string code;
  std::string message;  // UTF-8
  bool ok;
};

void ExpectMessages(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Starting from a non-empty string proves that ErrorText replaces the caller's text even where
    // the expected message is empty.
    std::string message = "left over";
    EXPECT_EQ(qzlink::ErrorText(message, WithCode(c.code)), c.ok) << c.code;
    EXPECT_EQ(platform::Cp1251ToUtf8(message), c.message) << c.code;
  }
}

// Code text: item (characters 1-2), then group (3-4).
TEST(ErrorText, OneRowPerGroup) {
  // The item is read as hexadecimal: 0C03 names field 12 and FF04 field 255. Group 06 ignores it,
  // so 5506 and 0006 give the same text.
  ExpectMessages({
      {"0000", "Без ошибок!", true},
      {"0101", "Ошибка оборудования!\n Ошибка принтера!", false},
      {"0001", "Ошибка оборудования!\n Неопределенная ошибка оборудования!", false},
      {"0002", "Нет команды с таким кодом!", false},
      {"0C03", "Неправильный формат поля номер 12!", false},
      {"0004", "Значение поля номер 0 выходит за допустимый диапазон!", false},
      {"FF04", "Значение поля номер 255 выходит за допустимый диапазон!", false},
      {"0305", "Ошибка фискальной памяти!\n Дата текущей записи более ранняя \n   чем дата предыдущей записи!", false},
      {"5506", "Неверный пароль доступа!", false},
      {"0006", "Неверный пароль доступа!", false},
      {"0D07", "Команда не может быть выполнена в данном состоянии регистратора!\nОперация отвергнута. Выполняется "
               "автоматический перевод на зимнее время!", false},
      {"1208", "При выполнении операции \n  обнаружено арифметическое переполнение!", false},
      {"0309", "Не обнулено!Выделен недостаточный буфер!", false},
      {"070A", "Ошибка работы с базой товаров!\n Использование такого типа налога запрещено!", false},
      {"120B", "Ошибка работы с продажами!\n Продажа: достигнуто максимальное количество позиций в чеке \n "
               "(комментарии считаются как позиции)!", false},
      {"02C0", "Ошибка TMPBuff!\n TMPBuff: за пределами буфера", false},
      {"0CD0", "Ошибка работы с SIM!\n SIM: Копия документа временно не доступна. Идет передача данных!", false},
      {"0BD1", "Ошибка работы с MMC!\n MMC: Ошибка в записях КСЕФ. Необходимо обратиться в службу сервиса!", false},
      {"01F0", "Ошибка работы с DBF!\n ФСтрока: Тип данных", false},
      {"02F1", "Ошибка работы с вводом!\n Отменено пользователем", false},
  });
}

TEST(ErrorText, ItemsOutsideTheTables) {
  // An item past the end of its group's table keeps the group's heading and gets the fallback as
  // its detail. Group 02 has no heading, so 0402 yields the fallback alone.
  ExpectMessages({
      {"0A01", "Ошибка оборудования!\n Неизвестная ошибка!", false},
      {"0402", "Неизвестная ошибка!", false},
      {"1005", "Ошибка фискальной памяти!\n Неизвестная ошибка!", false},
      {"0807", "Команда не может быть выполнена в данном состоянии регистратора!\nНеизвестная ошибка!", false},
      {"0509", "Не обнулено!Неизвестная ошибка!", false},
      {"080A", "Ошибка работы с базой товаров!\n Неизвестная ошибка!", false},
      {"130B", "Ошибка работы с продажами!\n Неизвестная ошибка!", false},
      {"03C0", "Ошибка TMPBuff!\n Неизвестная ошибка!", false},
      {"0DD0", "Ошибка работы с SIM!\n Неизвестная ошибка!", false},
      {"0CD1", "Ошибка работы с MMC!\n Неизвестная ошибка!", false},
      {"0CF0", "Ошибка работы с DBF!\n Неизвестная ошибка!", false},
      {"03F1", "Ошибка работы с вводом!\n Неизвестная ошибка!", false},
  });
}

TEST(ErrorText, GroupsWithoutMessages) {
  // Success needs both halves to be zero: 0100 has group 00 but item 01, so it returns false with
  // an empty message. The other codes try groups next to the known ones, such as BF and C1 on
  // either side of C0.
  ExpectMessages({
      {"0100", "", false}, {"000C", "", false}, {"00BF", "", false}, {"00C1", "", false},
      {"00D2", "", false}, {"00F2", "", false}, {"00FF", "", false},
  });
}

TEST(ErrorText, CodeText) {
  // Fewer than four characters, or one outside 0-9 and A-F among the first four, gives an empty
  // message and false. In the last entry the literal is split so that the \0 escape does not
  // swallow the next digit, and the explicit length keeps the zero byte inside the string.
  ExpectMessages({
      {"00001", "Без ошибок!", true},  // characters past the fourth are not read
      {"0000xyz", "Без ошибок!", true},
      {"", "", false},
      {"000", "", false},
      {"000a", "", false},  // lower-case letters are not digits
      {"0b01", "", false},
      {"00 0", "", false},
      {"G000", "", false},
      {std::string("00\0" "0", 4), "", false},
  });
}

TEST(ErrorText, LinkFaultsComeFirst) {
  struct FaultCase {
    uint32_t status;
    std::string code;
    std::string message;
    bool ok;
  };
  // A bad checksum wins over a time-out when both bits are set, and either one keeps the code from
  // being read: 0101 does not produce its printer message here, and 0000 does not count as
  // success.
  const FaultCase cases[] = {
      {qzlink::StatusTimeout, "0000", "Таймаут устройства! Ошибка!", false},
      {qzlink::StatusBadChecksum, "0000", "Ошибка приема данных! Неверная контрольная сумма!", false},
      {qzlink::StatusTimeout | qzlink::StatusBadChecksum, "0101", "Ошибка приема данных! Неверная контрольная сумма!",
       false},
      {qzlink::StatusNak, "0000", "Без ошибок!", true},  // only the code counts
      {qzlink::StatusNak, "0002", "Нет команды с таким кодом!", false},
      {qzlink::StatusShiftOpen | qzlink::StatusServiceMode, "0000", "Без ошибок!", true},
  };
  for (const FaultCase& c : cases) {
    std::string message = "left over";
    EXPECT_EQ(qzlink::ErrorText(message, WithCode(c.code, c.status)), c.ok) << c.status;
    EXPECT_EQ(platform::Cp1251ToUtf8(message), c.message) << c.status;
  }
}

TEST(ErrorText, TextForWindows) {
  QString message = "left over";
  EXPECT_FALSE(qzlink::ErrorText(message, WithCode("0101")));
  EXPECT_EQ(message, QString::fromUtf8("Ошибка оборудования!\n Ошибка принтера!"));
  // The message still holds the first call's text, so finding it empty shows that this form clears
  // old text too.
  EXPECT_FALSE(qzlink::ErrorText(message, WithCode("00FF")));
  EXPECT_TRUE(message.isEmpty());
}

}  // namespace
