/*
 * Picks the encoding of a text from its bytes alone, splits decoded text into lines and encodes
 * lines again. IsUtf8Text and DecodeText apply the same two tests, so their answers agree.
 * Encoding ignores where the lines came from: a UTF-8 file taken through all the steps comes out
 * as Windows-1251.
 */
#include "platform/textfile.h"

#include "platform/cp1251.h"

namespace platform {
namespace {

// Length of the UTF-8 sequence at p (strict: no overlong forms, no surrogates,
// nothing above U+10FFFF); 0 when the bytes there are not valid UTF-8.
int Utf8SequenceLength(const unsigned char* p, qsizetype left) {
  const unsigned char b = p[0];
  int len;
  // Bounds for the second byte only; four lead bytes narrow them. E0 80 would be overlong, ED A0
  // starts a surrogate, F0 80 is overlong and F4 90 lies above U+10FFFF.
  unsigned lo = 0x80, hi = 0xBF;
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (left < len) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  for (int i = 2; i < len; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  return len;
}

// True when the bytes are valid UTF-8 and hold at least one non-ASCII character.
bool IsUtf8WithNonAscii(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  bool nonAscii = false;
  for (qsizetype i = 0; i < n;) {
    const int len = Utf8SequenceLength(p + i, n - i);
    if (len == 0) return false;
    if (len > 1) nonAscii = true;
    i += len;
  }
  // Pure ASCII gives false, which is harmless for decoding since both encodings read it alike.
  return nonAscii;
}

}  // namespace

bool IsUtf8Text(const QByteArray& bytes) {
  return bytes.startsWith("\xEF\xBB\xBF") || IsUtf8WithNonAscii(bytes);
}

QString DecodeText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (IsUtf8WithNonAscii(bytes)) return QString::fromUtf8(bytes);
  return FromCp1251(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n') continue;
    lines.append(text.mid(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
    if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
    start = i + 1;
  }
  // A final line break opens no further line: "a\n" gives one line, "a\n\n" two, and an empty text
  // none.
  if (start < n) lines.append(text.mid(start));
  return lines;
}

QByteArray EncodeTextLines(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) {
    const std::string bytes = ToCp1251(line);
    out.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    out.append("\r\n");
  }
  return out;
}

}  // namespace platform
