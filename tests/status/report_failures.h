// The ways a reply can fail that the report window tests run through, with the reason
// the windows show after their heading.
#pragma once

#include <QString>
#include <ostream>
#include <string>

#include "sim/simulator.h"

namespace windowtest {

struct ReplyFailure {
  const char* name;
  const char* code;  // the register's result code; nullptr: it stays silent
  bool badChecksum;  // the reply arrives with a wrong checksum
  const char* reason;
};

inline void PrintTo(const ReplyFailure& f, std::ostream* os) { *os << f.name; }

// What a result-code edit shows after the failure: the code of a sound reply, else the
// fault (never a "0000" that a spoilt or missing reply did not give).
inline QString CodeShown(const ReplyFailure& f) {
  return QString::fromUtf8(f.code != nullptr && !f.badChecksum ? f.code : f.reason);
}

inline constexpr ReplyFailure kReplyFailures[] = {
    {"Refused", "0006", false, "Неверный пароль доступа!"},
    {"Timeout", nullptr, false, "Таймаут устройства! Ошибка!"},
    {"BadChecksum", "0000", true, "Ошибка приема данных! Неверная контрольная сумма!"},
};

// Makes the register answer `cmd` as the failure says (every later request, too, when
// it stays silent or spoils checksums).
inline void Apply(sim::Register& reg, uint8_t cmd, const ReplyFailure& f) {
  if (f.code == nullptr) {
    reg.AddFault(sim::Fault{sim::Fault::Silence, -1});
    return;
  }
  const std::string code = f.code;
  reg.On(cmd, [code](sim::Register& r, const sim::Request&) { return sim::MakeReply(r, {}, code); });
  if (f.badChecksum) reg.AddFault(sim::Fault{sim::Fault::BadChecksum, -1});
}

}  // namespace windowtest
