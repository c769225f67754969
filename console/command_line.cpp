/*
 * Checks a hand-typed command and joins it into the bytes the link is to send, without showing any
 * message itself. ParseCommandCode comes first, since its code tells BuildDataText whether the
 * separator rule applies to the line. A refusal comes back as a result beside the value, and
 * DataTextRefusal turns that of a data text into the message to show. Nothing is kept between
 * calls.
 */
#include "console/command_line.h"

#include "link/frame.h"
#include "link/link.h"
#include "platform/cp1251.h"
#include "platform/format.h"

namespace console {

namespace {

// 0..15 for a hexadecimal digit of either case, -1 for any other byte.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char kReplacedSeparator = static_cast<char>(0xA0);
constexpr int kKeptSeparators = 4;

}  // namespace

QString WrongCodeLengthMessage() { return QStringLiteral("Ошибка! Неправильный код команды!"); }
QString InvalidCodeMessage() { return QStringLiteral("Неверный код команды"); }
QString MissingLastSeparatorMessage() {
  return QStringLiteral("Отсутствует последний разделитель - ;. Ошибка!");
}
QString DataTooLongMessage() {
  return platform::FromCp1251(qzlink::RefusalText(qzlink::Refusal::DataTooLong));
}

// Blanks are not trimmed, so a blank before "71" makes a wrong length. "7f" gives 7 * 16 + 15 =
// 127.
CodeCheck ParseCommandCode(const QString& text) {
  const std::string bytes = platform::ToCp1251(text);
  if (bytes.size() != 2) return {CodeCheck::WrongLength, 0};
  const int high = HexDigit(bytes[0]);
  const int low = HexDigit(bytes[1]);
  if (high < 0 || low < 0) return {CodeCheck::InvalidDigit, 0};
  const int code = high * 16 + low;
  if (code == 0) return {CodeCheck::InvalidDigit, 0};  // the link sends 01h..FFh only
  return {CodeCheck::Ok, code};
}

std::optional<std::string> ApplyBarcodeSeparatorRule(std::string_view line) {
  if (line.empty()) return std::string();
  if (line.back() != ';') return std::nullopt;
  std::string out(line);
  int seen = 0;
  // The bound keeps the last ';' out of the count. In "a;b;c;d;e;f;" the separators at 1, 3, 5 and
  // 7 stay and the fifth, at 9, becomes A0h.
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] != ';') continue;
    if (++seen > kKeptSeparators) out[i] = kReplacedSeparator;
  }
  return out;
}

DataText BuildDataText(int code, std::string_view password, std::string_view line) {
  std::string tail(line);
  if (code == kBarcodeCommand) {
    std::optional<std::string> changed = ApplyBarcodeSeparatorRule(line);
    if (!changed) return {DataText::MissingLastSeparator, {}};
    tail = std::move(*changed);
  }
  // The password's own ';' is added after the rule has run, so it is not one of the four kept; the
  // size test below does count it and the password.
  std::string data(password);
  data += ';';
  data += tail;
  if (data.size() > qzlink::kMaxRequestData) return {DataText::TooLong, {}};
  return {DataText::Ok, std::move(data)};
}

// Each further slot adds 144 to the height.
std::optional<int> HeightForSlotCount(int count) {
  switch (count) {
    case 1: return 182;
    case 2: return 326;
    case 3: return 470;
    default: return std::nullopt;
  }
}

QString DataTextRefusal(const DataText& text) {
  switch (text.result) {
    case DataText::MissingLastSeparator: return MissingLastSeparatorMessage();
    case DataText::TooLong: return DataTooLongMessage();
    case DataText::Ok: break;
  }
  return QString();
}

}  // namespace console
