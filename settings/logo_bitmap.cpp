/*
 * Turns a bitmap file into hexadecimal text lines in two steps that share only the QImage. Loading
 * normalises the picture to RGB32 and brings 16-bit colours up to full intensity; packing then
 * asks IsLogoInk about each pixel of the requested area. Because that test accepts only exact
 * white as blank, the packed result depends on the colour correction made while loading.
 */
#include "settings/logo_bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "platform/files.h"

namespace settings {

namespace {

// Bits per pixel from a bitmap file's information header; 0 when it is too short.
int BitsPerPixel(const QByteArray& bytes) {
  // The depth is a little-endian pair at offsets 28 and 29, so 30 bytes are the least that can be
  // indexed; 10h 00h gives 16.
  if (bytes.size() < 30) return 0;
  return static_cast<unsigned char>(bytes[28]) | (static_cast<unsigned char>(bytes[29]) << 8);
}

// The reader widens 5- and 6-bit channels by shifting (31 becomes 248); repeating the
// high bits instead gives full intensity 255, so a 16-bit white is white.
int Widen(int v) { return v | (v >> 5); }

}  // namespace

std::optional<QImage> LoadLogoBitmap(const QString& path) {
  QByteArray bytes;
  if (!platform::ReadWholeFile(path, &bytes)) return std::nullopt;
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "bmp");
  reader.setDecideFormatFromContent(false);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  image = image.convertToFormat(QImage::Format_RGB32);
  // Only 16-bit files are widened: in a deeper picture a real 248 would also become 255, turning a
  // light grey into blank white. For a 6-bit channel, 252 | 7 gives 255.
  if (BitsPerPixel(bytes) == 16)
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        line[x] = qRgb(Widen(qRed(line[x])), Widen(qGreen(line[x])), Widen(qBlue(line[x])));
    }
  return image;
}

bool IsLogoInk(const QImage& image, int x, int y) {
  // The bounds test also keeps pixel() from being called with coordinates outside the picture.
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return true;
  const QRgb c = image.pixel(x, y);
  return !(qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255);
}

std::vector<std::string> PackLogo(const QImage& image, int width, int height) {
  std::vector<std::string> lines;
  if (width < 1 || height < 1) return lines;
  std::string bytes;
  const int rowBytes = (width + 7) / 8;
  bytes.reserve(static_cast<size_t>(rowBytes) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int b = 0; b < rowBytes; ++b) {
      unsigned char byte = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = b * 8 + bit;
        // Without x < width the padding bits would print, since IsLogoInk is true beyond the
        // picture. At width 10 a row takes two bytes, pixel 9 sets 40h in the second, and its low
        // six bits stay 0.
        if (x < width && IsLogoInk(image, x, y)) byte |= static_cast<unsigned char>(0x80 >> bit);
      }
      bytes.push_back(static_cast<char>(byte));
    }
  static const char kDigits[] = "0123456789ABCDEF";
  // Lines are cut from the continuous byte stream, not per row: a 10 x 20 area is 40 bytes, giving
  // two lines, the second with 16 data bytes and 8 zeros.
  for (size_t at = 0; at < bytes.size(); at += kLogoLineBytes) {
    std::string line;
    line.reserve(2 * kLogoLineBytes);
    for (size_t i = at; i < at + kLogoLineBytes; ++i) {
      const unsigned char byte = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
      line.push_back(kDigits[byte >> 4]);
      line.push_back(kDigits[byte & 0x0F]);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace settings
