// The logo picture: loading a bitmap file and packing its top-left part one bit per
// pixel into the register's 24-byte logo lines.
#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace settings {

inline constexpr int kLogoLineBytes = 24;

// Loads a Windows bitmap (any depth the reader takes) from a regular file; none when it
// cannot be read.
std::optional<QImage> LoadLogoBitmap(const QString& path);

// True for a printed pixel: any colour but exact white. Outside the picture counts as
// printed.
bool IsLogoInk(const QImage& image, int x, int y);

// The W x H area at the top-left, rows of (W + 7) / 8 bytes, the first pixel in the
// high bit, cut into 24-byte lines (the last one filled with zero bytes), each as 48
// upper-case hexadecimal digits. No lines for an empty area.
std::vector<std::string> PackLogo(const QImage& image, int width, int height);

}  // namespace settings
