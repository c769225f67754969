// Bitmap files written byte by byte for the logo tests, and the logo lines a picture
// must give, worked out bit by bit from the picture itself.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bmptest {

// Whether a pixel of the test picture is printed (not white).
using Ink = std::function<bool(int x, int y)>;

inline bool Pattern(int x, int y) { return (x * 3 + y * 5) % 7 < 3; }

inline void Put16(QByteArray& b, int v) {
  b.append(static_cast<char>(v & 0xFF));
  b.append(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(QByteArray& b, int64_t v) {
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A BI_RGB bitmap of 1, 8, 16, 24 or 32 bits per pixel, bottom-up unless topDown. Ink
// pixels get colours near white but not white (and palette entries out of order), so a
// reader that mixes them up is caught.
inline QByteArray MakeBmp(int w, int h, int bpp, bool topDown, const Ink& ink) {
  const int paletteSize = bpp == 1 ? 2 : bpp == 8 ? 256 : 0;
  const int stride = ((w * bpp + 31) / 32) * 4;
  const int offset = 14 + 40 + paletteSize * 4;
  QByteArray b;
  b.append("BM");
  Put32(b, offset + stride * h);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, w);
  Put32(b, topDown ? -h : h);
  Put16(b, 1);
  Put16(b, bpp);
  Put32(b, 0);
  Put32(b, stride * h);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, paletteSize);
  Put32(b, 0);
  // Palettes (B, G, R, 0): 1-bit entry 0 white and 1 black; 8-bit entry 200 white,
  // every other entry a shade that is not white.
  for (int i = 0; i < paletteSize; ++i) {
    const bool white = bpp == 1 ? i == 0 : i == 200;
    const int green = white ? 255 : (bpp == 1 ? 0 : i % 200);
    const int other = white || bpp != 1 ? 255 : 0;
    b.append(static_cast<char>(other));
    b.append(static_cast<char>(green));
    b.append(static_cast<char>(other));
    b.append('\0');
  }
  for (int row = 0; row < h; ++row) {
    const int y = topDown ? row : h - 1 - row;
    QByteArray line(stride, '\0');
    for (int x = 0; x < w; ++x) {
      const bool on = ink(x, y);
      switch (bpp) {
        case 1:  // entry 1 is black
          if (on) line[x / 8] = static_cast<char>(line[x / 8] | (0x80 >> (x % 8)));
          break;
        case 8:
          line[x] = static_cast<char>(on ? (x + y) % 200 : 200);
          break;
        case 16: {  // 5-5-5: white 7FFF; ink one step below white in blue
          const int v = on ? 0x7FFE : 0x7FFF;
          line[2 * x] = static_cast<char>(v & 0xFF);
          line[2 * x + 1] = static_cast<char>(v >> 8);
          break;
        }
        default: {  // 24 or 32: B, G, R (, unused)
          const int bytes = bpp / 8;
          line[bytes * x] = static_cast<char>(255);
          line[bytes * x + 1] = static_cast<char>(on ? 254 : 255);
          line[bytes * x + 2] = static_cast<char>(255);
          if (bytes == 4) line[bytes * x + 3] = static_cast<char>(on ? 0 : 0xFF);
          break;
        }
      }
    }
    b.append(line);
  }
  return b;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The lines a W x H upload of a pw x ph picture must give: a string of bits, row by
// row, each row padded to whole bytes with 0, outside the picture 1; then 192 bits per
// line (filled with 0), each four bits one hexadecimal digit.
inline std::vector<std::string> ExpectedLines(int pw, int ph, const Ink& ink, int W, int H) {
  std::string bits;
  for (int y = 0; y < H; ++y) {
    std::string row;
    for (int x = 0; x < W; ++x) row += (x >= pw || y >= ph || ink(x, y)) ? '1' : '0';
    while (row.size() % 8 != 0) row += '0';
    bits += row;
  }
  while (bits.size() % 192 != 0) bits += '0';
  std::vector<std::string> lines;
  for (size_t at = 0; at < bits.size(); at += 192) {
    std::string hex;
    for (size_t i = at; i < at + 192; i += 4) {
      const int v = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0');
      hex += "0123456789ABCDEF"[v];
    }
    lines.push_back(hex);
  }
  return lines;
}

}  // namespace bmptest
