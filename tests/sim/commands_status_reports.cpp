// Reports: A0h resources and status, A1h daily reports, A2h/A3h periodic reports, A4h
// sold goods, A6h additional daily reports, EFh copies of Z reports from the electronic
// journal, inside or outside the non-fiscal receipt (sales commands 60h, 65h) as each needs.
#include <QDate>
#include <string>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

// Result code of a command the receipt state does not allow (item 00, group 0B).
const char* const kWrongDocumentState = "000B";

bool IsDdMmYy(const std::string& text) {
  if (text.size() != 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const int day = std::stoi(text.substr(0, 2));
  const int month = std::stoi(text.substr(2, 2));
  const int year = 2000 + std::stoi(text.substr(4, 2));
  return QDate(year, month, day).isValid();
}

// Answers the resource fields as they stand.
Reply GetResourcesAndStatus(Register& reg, const Request&) {
  std::string data;
  for (const std::string& field : reg.State().reports.resources) data += field + ";";
  return MakeReply(reg, std::move(data));
}

// Fields: password; type (0 Z report, 1 X report, 2 clearing the control tape). Not
// inside a non-fiscal receipt.
Reply PrintReport(Register& reg, const Request& request) {
  const Fields f(request);
  const auto type = f.Int(1);
  if (!type) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*type < 0 || *type > 2) return MakeReply(reg, {}, FieldRangeCode(2));
  ReportsState& s = reg.State().reports;
  if (reg.State().sales.nonFiscalOpen) return MakeReply(reg, {}, kWrongDocumentState);
  if (*type == 0) ++s.zReportNumber;
  s.printed.push_back(request.cmd);
  return MakeReply(reg);
}

// The reports printed inside an open non-fiscal receipt.
Reply PrintInReceipt(Register& reg, const Request& request) {
  ReportsState& s = reg.State().reports;
  if (!reg.State().sales.nonFiscalOpen) return MakeReply(reg, {}, kWrongDocumentState);
  s.printed.push_back(request.cmd);
  return MakeReply(reg);
}

// Field 3 of the periodic reports: 0 short, 1 full.
bool IsReportKind(const Fields& f) {
  const auto kind = f.Int(3);
  return kind && (*kind == 0 || *kind == 1);
}

// Fields: password; first date; last date (DDMMYY); kind.
Reply PrintPeriodicReportByDate(Register& reg, const Request& request) {
  const Fields f(request);
  for (size_t i = 1; i <= 2; ++i)
    if (!IsDdMmYy(f.Text(i))) return MakeReply(reg, {}, FieldFormatCode(static_cast<int>(i) + 1));
  if (!IsReportKind(f)) return MakeReply(reg, {}, FieldRangeCode(4));
  return PrintInReceipt(reg, request);
}

// Fields: password; first number; last number; kind.
Reply PrintPeriodicReportByNumber(Register& reg, const Request& request) {
  const Fields f(request);
  for (size_t i = 1; i <= 2; ++i)
    if (!f.Int(i)) return MakeReply(reg, {}, FieldFormatCode(static_cast<int>(i) + 1));
  if (!IsReportKind(f)) return MakeReply(reg, {}, FieldRangeCode(4));
  return PrintInReceipt(reg, request);
}

// Fields: password; first goods code; last goods code.
Reply PrintSoldGoodsReport(Register& reg, const Request& request) {
  const Fields f(request);
  for (size_t i = 1; i <= 2; ++i)
    if (!f.Int(i)) return MakeReply(reg, {}, FieldFormatCode(static_cast<int>(i) + 1));
  return PrintInReceipt(reg, request);
}

// Fields: password; type (0 departments, 1 operators); two empty fields.
Reply PrintAdditionalReport(Register& reg, const Request& request) {
  const Fields f(request);
  const auto type = f.Int(1);
  if (!type) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*type != 0 && *type != 1) return MakeReply(reg, {}, FieldRangeCode(2));
  return PrintInReceipt(reg, request);
}

// Fields: password; first Z report; last Z report; what (0 reports, 1 service deposits
// and withdrawals, 2 both). Not inside a non-fiscal receipt.
Reply PrintZReportCopies(Register& reg, const Request& request) {
  const Fields f(request);
  for (size_t i = 1; i <= 2; ++i) {
    const auto number = f.Int(i);
    if (!number) return MakeReply(reg, {}, FieldFormatCode(static_cast<int>(i) + 1));
    if (*number < 1) return MakeReply(reg, {}, FieldRangeCode(static_cast<int>(i) + 1));
  }
  const auto what = f.Int(3);
  if (!what) return MakeReply(reg, {}, FieldFormatCode(4));
  if (*what < 0 || *what > 2) return MakeReply(reg, {}, FieldRangeCode(4));
  ReportsState& s = reg.State().reports;
  if (reg.State().sales.nonFiscalOpen) return MakeReply(reg, {}, kWrongDocumentState);
  s.printed.push_back(request.cmd);
  return MakeReply(reg);
}

}  // namespace

void RegisterReportCommands(Register& reg) {
  reg.On(0xA0, GetResourcesAndStatus);
  reg.On(0xA1, PrintReport);
  reg.On(0xA2, PrintPeriodicReportByDate);
  reg.On(0xA3, PrintPeriodicReportByNumber);
  reg.On(0xA4, PrintSoldGoodsReport);
  reg.On(0xA6, PrintAdditionalReport);
  reg.On(0xEF, PrintZReportCopies);
}

}  // namespace sim
