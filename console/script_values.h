// The values of a script: text to number and back, the date-time format of operation 11,
// and the nineteen operations of "Oper". No widgets; texts are Windows-1251 bytes.
#pragma once

#include <QDateTime>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qzlink {
struct TReply;
}

namespace console {

// A 32-bit integer: leading blanks, an optional sign, decimal digits, nothing after.
std::optional<int32_t> ScriptToInt(std::string_view text);
// A floating-point number with "." as the separator (blanks around allowed, exponent
// allowed); nothing for any other text.
std::optional<double> ScriptToFloat(std::string_view text);
// The general float-to-text form: up to 15 significant digits, "E" and the exponent
// for very large and very small values ("3.5", "0.0001", "1E-5", "1E20").
std::string ScriptFloatText(double value);

// The current date and time written with a date-time format ("dd.mm.yyyy hh:nn:ss").
std::string ScriptFormatDateTime(std::string_view format, const QDateTime& when);

// The longest text a variable holds, in bytes: far above any data text of a command (219
// bytes), any reply's data (299) or script line (299).
inline constexpr std::size_t kMaxValueLength = 65536;

// The highest operation number that does anything.
inline constexpr int kLastOperation = 18;
// Whether an operation takes quoted text as an operand.
bool OperationAllowsText(int operation);

struct OperInput {
  std::string_view a;
  std::string_view b;
  const qzlink::TReply* reply = nullptr;  // the last reply (operation 18)
  QDateTime now;                          // operation 11
  std::function<int()> random;            // operation 7: the C library's generator
};

struct OperOutcome {
  enum Kind {
    Stored,          // value is the result
    Kept,            // the result variable keeps its value
    NotANumber,      // an operand does not convert
    DivisionByZero,
    TooLong,         // the result would be longer than kMaxValueLength
  } kind = Kept;
  std::string value;
};

OperOutcome ComputeOperation(int operation, const OperInput& in);

}  // namespace console
