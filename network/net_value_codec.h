// IPv4 addresses and 16-bit numbers between the edits' decimal form and the hexadecimal
// text the register's network commands carry. Plain functions on Windows-1251 bytes.
#pragma once

#include <string>
#include <string_view>

namespace network {

// Four decimal numbers 0..255 joined by dots (each a non-empty run of digits, leading
// zeros allowed; no blanks, no signs) -> eight upper-case hex digits, first number first.
bool AddressToHex(std::string_view text, std::string& result);
// A decimal number 0..65535 (digits only) -> four hex digits, low byte first.
bool Word16ToHex(std::string_view text, std::string& result);
// The first eight characters of a field, upper-case hex digits only -> dotted address
// without leading zeros. Characters after the eighth are ignored.
bool HexToAddress(std::string_view field, std::string& result);
// The first four characters of a field, upper-case hex digits, low byte first -> decimal.
bool HexToWord16(std::string_view field, std::string& result);

// What the windows show when a value does not convert.
inline constexpr const char* kBadAddressMessage = "Некорректный IP-адрес. Ошибка!";
inline constexpr const char* kBadPortMessage = "Некорректный номер порта. Ошибка!";
inline constexpr const char* kBadPeriodMessage = "Некорректная величина параметра Периодичность связи. Ошибка!";
inline constexpr const char* kBadRetryMessage = "Некорректная величина параметра Повторной попытки. Ошибка!";
inline constexpr const char* kBadReplyFieldMessage =
    "Информация переданная регистратором неверна. Чтение данных остановлено.";

}  // namespace network
