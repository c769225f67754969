// What the command test window does with a typed command, without any widget: the code
// text, the data text sent after the password, the status-bytes text and the window
// height for a number of slots.
#pragma once


#include "status/status_bytes.h"
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The messages of the checks made before a command is sent.
QString WrongCodeLengthMessage();      // "Ошибка! Неправильный код команды!"
QString InvalidCodeMessage();          // "Неверный код команды"
QString MissingLastSeparatorMessage(); // "Отсутствует последний разделитель - ;. Ошибка!"
QString DataTooLongMessage();          // the link's refusal of an over-long data text

// The bar-code printing command, whose command line gets the separator rule.
inline constexpr int kBarcodeCommand = 0x71;

struct CodeCheck {
  enum Result { Ok, WrongLength, InvalidDigit } result = Ok;
  int code = 0;  // 01h..FFh when result is Ok
};

// The code edit's text: exactly two Windows-1251 characters, each a hexadecimal digit of
// either case. The code 00 is refused as an invalid digit pair.
CodeCheck ParseCommandCode(const QString& text);

// The bar-code rule over a command line that ends with ';': the first four ';' before the
// last one stay, every later one becomes the byte A0h; the last ';' stays. nullopt when
// the line is not empty and does not end with ';'.
std::optional<std::string> ApplyBarcodeSeparatorRule(std::string_view line);

struct DataText;
// The message for a data text that may not be sent; empty when it may.
QString DataTextRefusal(const DataText& text);

struct DataText {
  enum Result { Ok, MissingLastSeparator, TooLong } result = Ok;
  std::string data;  // Windows-1251 bytes, set when result is Ok
};

// The data text for a code: password, ';', the command line (with the bar-code rule for
// 71h, as typed for every other code); refused when longer than the link carries.
DataText BuildDataText(int code, std::string_view password, std::string_view line);

// The six status bytes as "XX XX XX XX XX XX".
using status::StatusBytesText;

// The window's outer height that shows the first one, two or three slots; nullopt for
// any other number (the designed height stays).
std::optional<int> HeightForSlotCount(int count);

}  // namespace console
