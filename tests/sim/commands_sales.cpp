// Sales and receipts: the non-fiscal receipt (60h, 61h, 65h), the fiscal receipt's
// opening (63h), service cash (6Eh, 77h), drawers (83h, 87h) and copies (A5h, EBh, EEh).
#include <cmath>
#include <cstdio>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

// Result code of a command the document state does not allow (item 00, group 0B).
constexpr const char* kWrongState = "000B";

std::string Money(long long kopecks) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", kopecks / 100, std::llabs(kopecks % 100));
  return text;
}

std::optional<long long> Kopecks(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || end == nullptr || *end != '\0') return std::nullopt;
  return std::llround(value * 100);
}

Reply OpenNonFiscal(Register& reg, const Request&) {
  SalesState& s = reg.State().sales;
  if (s.nonFiscalOpen || s.fiscalOpen) return MakeReply(reg, {}, kWrongState);
  s.nonFiscalOpen = true;
  s.printedLines.clear();
  SyncReceiptStatus(reg);
  return MakeReply(reg);
}

Reply PrintLine(Register& reg, const Request& request) {
  SalesState& s = reg.State().sales;
  if (!s.nonFiscalOpen && !s.fiscalOpen) return MakeReply(reg, {}, kWrongState);
  s.printedLines.push_back(Fields(request).Text(1));
  return MakeReply(reg);
}

Reply OpenFiscal(Register& reg, const Request& request) {
  SalesState& s = reg.State().sales;
  const Fields f(request);
  const auto kind = f.Int(3);
  if (!f.Int(1) || !kind) return MakeReply(reg, {}, FieldFormatCode(!f.Int(1) ? 2 : 4));
  if (s.nonFiscalOpen || s.fiscalOpen) return MakeReply(reg, {}, kWrongState);
  s.fiscalOpen = true;
  s.receiptKind = static_cast<int>(*kind);
  s.receiptTotal = s.receiptPaid = s.lastLineAmount = 0;
  s.saleLines.clear();
  s.payments.clear();
  s.receiptPhase = 1;
  SyncReceiptStatus(reg);
  return MakeReply(reg);
}

Reply CloseReceipt(Register& reg, const Request&) {
  SalesState& s = reg.State().sales;
  if (!s.nonFiscalOpen && !s.fiscalOpen) return MakeReply(reg, {}, kWrongState);
  // A fiscal receipt closes once paid in full (one without sales at once).
  if (s.fiscalOpen && s.receiptPaid < std::llabs(s.receiptTotal)) return MakeReply(reg, {}, kWrongState);
  s.nonFiscalOpen = false;
  s.fiscalOpen = false;
  s.receiptPhase = 0;
  SyncReceiptStatus(reg);
  return MakeReply(reg);
}

// Fields: password; operator (0 inside a receipt); amount. Answers the cash in the drawer.
Reply ServiceCash(Register& reg, const Request& request, bool inReceipt) {
  SalesState& s = reg.State().sales;
  const Fields f(request);
  if (!f.Int(1)) return MakeReply(reg, {}, FieldFormatCode(2));
  const auto amount = Kopecks(f.Text(2));
  if (!amount) return MakeReply(reg, {}, FieldFormatCode(3));
  if (inReceipt != (s.fiscalOpen && s.receiptKind == 2)) return MakeReply(reg, {}, kWrongState);
  if (s.drawerCash + *amount < 0) return MakeReply(reg, {}, FieldRangeCode(3));
  s.drawerCash += *amount;
  return MakeReply(reg, Money(s.drawerCash) + ";");
}

Reply OpenDrawer(Register& reg, const Request&) {
  ++reg.State().sales.drawerOpenings;
  return MakeReply(reg);
}

// Fields: password; switch-on time; delay after switching off.
Reply OpenExtraDrawer(Register& reg, const Request& request) {
  const Fields f(request);
  if (!f.Int(1)) return MakeReply(reg, {}, FieldFormatCode(2));
  if (!f.Int(2)) return MakeReply(reg, {}, FieldFormatCode(3));
  ++reg.State().sales.extraDrawerOpenings;
  return MakeReply(reg);
}

// Fields: password; first; last running number (inside a non-fiscal receipt).
Reply ReceiptCopies(Register& reg, const Request& request) {
  const Fields f(request);
  if (!reg.State().sales.nonFiscalOpen) return MakeReply(reg, {}, kWrongState);
  const auto first = f.Int(1);
  const auto last = f.Int(2);
  if (!first || !last) return MakeReply(reg, {}, FieldFormatCode(!first ? 2 : 3));
  if (*first < 1 || *last < *first) return MakeReply(reg, {}, FieldRangeCode(2));
  return MakeReply(reg);
}

Reply TapeCopiesByNumber(Register& reg, const Request& request) {
  const Fields f(request);
  if (!f.Int(1) || !f.Int(2)) return MakeReply(reg, {}, FieldFormatCode(!f.Int(1) ? 2 : 3));
  return MakeReply(reg);
}

// Fields: password; start date; start time; end date; end time; print flag.
Reply TapeCopiesByDate(Register& reg, const Request& request) {
  const Fields f(request);
  for (size_t i : {1u, 3u})
    if (f.Text(i).size() != 6 || !f.Int(i)) return MakeReply(reg, {}, FieldFormatCode(static_cast<int>(i) + 1));
  for (size_t i : {2u, 4u})
    if (f.Text(i).size() != 4 || !f.Int(i)) return MakeReply(reg, {}, FieldFormatCode(static_cast<int>(i) + 1));
  const SalesState& s = reg.State().sales;
  return MakeReply(reg, std::to_string(s.foundFirst) + ";" + std::to_string(s.foundLast) + ";");
}

}  // namespace

void RegisterSalesCommands(Register& reg) {
  RegisterGoodsCommands(reg);
  RegisterPayoutCommands(reg);
  RegisterReceiptCommands(reg);
  reg.On(0x60, OpenNonFiscal);
  reg.On(0x61, PrintLine);
  reg.On(0x63, OpenFiscal);
  reg.On(0x65, CloseReceipt);
  reg.On(0x6E, [](Register& r, const Request& q) { return ServiceCash(r, q, false); });
  reg.On(0x77, [](Register& r, const Request& q) { return ServiceCash(r, q, true); });
  reg.On(0x83, OpenDrawer);
  reg.On(0x87, OpenExtraDrawer);
  reg.On(0xA5, ReceiptCopies);
  reg.On(0xEB, TapeCopiesByNumber);
  reg.On(0xEE, TapeCopiesByDate);
}

}  // namespace sim
