/*
 * Converts between Windows-1251 bytes and Qt strings one character at a time, using arithmetic for
 * ASCII and the main Russian letters and a 64-entry table for the rest. The UTF-8 functions go
 * through QString and so follow the same rules.
 */
#include "platform/cp1251.h"

#include <array>

namespace platform {
namespace {

// Characters of the bytes 80h..FFh; C0h..FFh are the Russian alphabet in order.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    kCp1251Byte98, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char16_t CharOf(unsigned char b) {
  if (b < 0x80) return b;
  // C0h gives U+0410 and FFh gives U+044F, so these 64 bytes need no table.
  if (b >= 0xC0) return static_cast<char16_t>(0x0410 + (b - 0xC0));
  return kHigh[b - 0x80];
}

// Inverse of CharOf, or -1 when no byte exists. U+0401 is found at index 40, which gives 80h + 40
// = A8h.
int ByteOf(char16_t c) {
  if (c < 0x80) return c;
  if (c >= 0x0410 && c <= 0x044F) return 0xC0 + (c - 0x0410);
  for (int i = 0; i < 64; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

}  // namespace

QString FromCp1251(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (char ch : bytes) out.append(QChar(CharOf(static_cast<unsigned char>(ch))));
  return out;
}

std::string ToCp1251(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // Without this step a pair would become two '?' and lengthen the text; a lone surrogate falls
    // through and gives one.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;  // one character outside the basic plane: one '?'
      out.push_back('?');
      continue;
    }
    const int b = ByteOf(c.unicode());
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  return ToCp1251(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string Cp1251ToUtf8(std::string_view bytes) { return FromCp1251(bytes).toUtf8().toStdString(); }

}  // namespace platform
