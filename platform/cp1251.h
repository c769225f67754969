// Windows-1251 text: the register's and the original tool's 8-bit encoding.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// The code point that stands for the undefined byte 98h, so that every byte round-trips.
inline constexpr char16_t kCp1251Byte98 = 0xF898;

// Bytes to text; every one of the 256 bytes has a character.
QString FromCp1251(std::string_view bytes);

// Text to bytes; a character without a Windows-1251 byte becomes '?'.
std::string ToCp1251(const QString& text);

// The same for UTF-8 text held in std::string (source literals, UTF-8 files).
std::string Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view bytes);

// Length in Windows-1251 bytes of a text as the register will receive it.
inline int Cp1251Length(const QString& text) { return static_cast<int>(ToCp1251(text).size()); }

}  // namespace platform
