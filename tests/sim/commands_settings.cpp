// Device settings: 20h sets the date and time, 21h reads them; 49h sets the digits after
// the decimal point of sums (0..3), 4Ah reads them.
#include <QDateTime>
#include <array>
#include <optional>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

// Two-digit fields of a text of n digits, or nothing when it is not all digits.
std::optional<std::array<int, 3>> Pairs(std::string_view text, size_t n) {
  if (text.size() != n) return std::nullopt;
  std::array<int, 3> out{};
  for (size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    out[i / 2] = out[i / 2] * 10 + (text[i] - '0');
  }
  return out;
}

QDateTime RegisterNow(const RegisterState& state) {
  return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + state.settings.clockOffsetSec);
}

Reply SetDateTime(Register& reg, const Request& request) {
  const Fields fields(request);
  auto date = Pairs(fields.Text(1), 6);
  QDate day = date ? QDate(2000 + (*date)[2], (*date)[1], (*date)[0]) : QDate();
  if (!day.isValid()) return MakeReply(reg, {}, FieldFormatCode(2));
  auto time = Pairs(fields.Text(2), 4);
  if (!time || (*time)[0] > 23 || (*time)[1] > 59) return MakeReply(reg, {}, FieldFormatCode(3));
  QDateTime target(day, QTime((*time)[0], (*time)[1]));
  RegisterState& state = reg.State();
  state.settings.clockOffsetSec = target.toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch();
  state.status[0] &= static_cast<uint8_t>(~0x04);  // the date and time are now set
  return MakeReply(reg);
}

Reply GetDateTime(Register& reg, const Request&) {
  const QDateTime now = RegisterNow(reg.State());
  std::string data = now.toString(QStringLiteral("ddMMyy;hhmm;")).toStdString();
  return MakeReply(reg, std::move(data));
}

// Fields: password; digits after the decimal point.
Reply SetDecimalPoint(Register& reg, const Request& request) {
  auto position = Fields(request).Int(1);
  if (!position) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*position < 0 || *position > 3) return MakeReply(reg, {}, FieldRangeCode(2));
  reg.State().settings.decimalPoint = static_cast<int>(*position);
  return MakeReply(reg);
}

Reply GetDecimalPoint(Register& reg, const Request&) {
  return MakeReply(reg, std::to_string(reg.State().settings.decimalPoint) + ";");
}

}  // namespace

void RegisterSettingsCommands(Register& reg) {
  reg.On(0x20, SetDateTime);
  reg.On(0x21, GetDateTime);
  reg.On(0x49, SetDecimalPoint);
  reg.On(0x4A, GetDecimalPoint);
  RegisterDeviceSettingsCommands(reg);
  RegisterFiscalCommands(reg);
}

}  // namespace sim
