// Network diagnostics: EAh modem report, FCh last acquirer session, 97h access test, the
// ТЕРК schedule (8Ah add, 8Bh read, 8Ch count, 8Dh delete), DAh and DBh the ТЕРК client
// server, DFh one internal-log record. 88h (service counters) is the status area's.
#include <string_view>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

std::string Joined(const std::vector<std::string>& fields) {
  std::string out;
  for (const std::string& f : fields) out += f + ";";
  return out;
}

bool IsDigits(std::string_view text, size_t count) {
  if (text.size() != count) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool IsHex(std::string_view text, size_t count) {
  if (text.size() != count) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

NetworkDiagState& Diag(Register& reg) { return reg.State().network.diag; }

// Fields: password (EAh of the modem family) or password; print flag.
Reply ModemReport(Register& reg, const Request& request) {
  const Fields f(request);
  if (f.Count() > 2 && f.Text(1) != "0" && f.Text(1) != "1") return MakeReply(reg, {}, FieldRangeCode(2));
  return MakeReply(reg, Joined(Diag(reg).modemReport));
}

Reply LastSession(Register& reg, const Request&) {
  return MakeReply(reg, Joined({Diag(reg).lastSessionDate, Diag(reg).lastSessionTime}));
}

Reply AccessTest(Register& reg, const Request&) { return MakeReply(reg, Joined(Diag(reg).accessTest)); }

Reply EventCount(Register& reg, const Request&) {
  return MakeReply(reg, std::to_string(Diag(reg).events.size()) + ";");
}

// Fields: password; index from 0.
Reply ReadEvent(Register& reg, const Request& request) {
  const auto index = Fields(request).Int(1);
  if (!index) return MakeReply(reg, {}, FieldFormatCode(2));
  const auto& events = Diag(reg).events;
  if (*index < 0 || *index >= static_cast<long long>(events.size())) return MakeReply(reg, {}, FieldRangeCode(2));
  const ScheduledEventSetting& e = events[static_cast<size_t>(*index)];
  return MakeReply(reg, Joined({std::to_string(*index + 1), e.date, e.time, e.period, e.type}));
}

// Fields: password; DDMMYY; HHMM; HHMM; type 1..6.
Reply AddEvent(Register& reg, const Request& request) {
  const Fields f(request);
  if (!IsDigits(f.Text(1), 6)) return MakeReply(reg, {}, FieldFormatCode(2));
  if (!IsDigits(f.Text(2), 4)) return MakeReply(reg, {}, FieldFormatCode(3));
  if (!IsDigits(f.Text(3), 4)) return MakeReply(reg, {}, FieldFormatCode(4));
  const auto type = f.Int(4);
  if (!type || *type < 1 || *type > 6) return MakeReply(reg, {}, FieldRangeCode(5));
  Diag(reg).events.push_back({f.Text(1), f.Text(2), f.Text(3), f.Text(4)});
  return MakeReply(reg);
}

// Fields: password; index from 0.
Reply DeleteEvent(Register& reg, const Request& request) {
  const auto index = Fields(request).Int(1);
  if (!index) return MakeReply(reg, {}, FieldFormatCode(2));
  auto& events = Diag(reg).events;
  if (*index < 0 || *index >= static_cast<long long>(events.size())) return MakeReply(reg, {}, FieldRangeCode(2));
  events.erase(events.begin() + *index);
  return MakeReply(reg);
}

Reply GetTerkServer(Register& reg, const Request&) {
  return MakeReply(reg, Joined({Diag(reg).terkAddress, Diag(reg).terkPort}));
}

// Fields: password; address; port.
Reply SetTerkServer(Register& reg, const Request& request) {
  const Fields f(request);
  if (!IsHex(f.Text(1), 8)) return MakeReply(reg, {}, FieldFormatCode(2));
  if (!IsHex(f.Text(2), 4)) return MakeReply(reg, {}, FieldFormatCode(3));
  Diag(reg).terkAddress = f.Text(1);
  Diag(reg).terkPort = f.Text(2);
  return MakeReply(reg);
}

// Fields: password; record number from 1.
Reply InternalLogRecord(Register& reg, const Request& request) {
  const auto number = Fields(request).Int(1);
  if (!number) return MakeReply(reg, {}, FieldFormatCode(2));
  const auto& log = Diag(reg).log;
  if (*number < 1 || *number > static_cast<long long>(log.size())) return MakeReply(reg, {}, FieldRangeCode(2));
  std::vector<std::string> fields = log[static_cast<size_t>(*number - 1)];
  fields.resize(11);
  fields[3] = std::to_string(log.size());
  return MakeReply(reg, Joined(fields));
}

}  // namespace

// A log of `count` records with plain fields, for tests and the simulator program.
std::vector<std::vector<std::string>> SampleInternalLog(size_t count) {
  std::vector<std::vector<std::string>> log;
  for (size_t i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    log.push_back({n, "15.03.24 10:" + std::to_string(10 + i % 50), "", "", "E" + n, "0", " srv ", "1", "", "ok",
                   " " + n + " "});
  }
  return log;
}

void RegisterNetworkDiagCommands(Register& reg) {
  Diag(reg).log = SampleInternalLog(300);
  reg.On(0x8A, AddEvent);
  reg.On(0x8B, ReadEvent);
  reg.On(0x8C, EventCount);
  reg.On(0x8D, DeleteEvent);
  reg.On(0x97, AccessTest);
  reg.On(0xDA, GetTerkServer);
  reg.On(0xDB, SetTerkServer);
  reg.On(0xDF, InternalLogRecord);
  reg.On(0xEA, ModemReport);
  reg.On(0xFC, LastSession);
}

}  // namespace sim
