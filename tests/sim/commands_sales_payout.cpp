// Sales: card payouts (7Ah), electronic payments (7Bh), ticket attributes (72h) and the
// payment recipients (5Ah).
#include <cmath>
#include <cstdlib>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

constexpr const char* kWrongState = "000B";
constexpr int kPayoutReceipt = 16;
constexpr int kTicketSale = 11;
constexpr int kTicketReturn = 12;

// An amount with two decimals and a '.' ("100.50").
bool IsAmount(const std::string& text) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || text.size() - dot != 3) return false;
  return ParseDecimal(text.substr(0, dot)).has_value() && ParseDecimal(text.substr(dot + 1)).has_value();
}

// The data text after the password.
std::string AfterPassword(const Request& request) {
  const size_t semi = request.data.find(';');
  return semi == std::string::npos ? std::string() : request.data.substr(semi + 1);
}

// Direct (password; operator; amount; commission; six texts) outside a receipt, or
// without the operator inside a payout receipt.
Reply CashPayout(Register& reg, const Request& request) {
  SalesState& s = reg.State().sales;
  const Fields f(request);
  const bool direct = f.Count() == 10;
  if (!direct && f.Count() != 9) return MakeReply(reg, {}, FieldFormatCode(static_cast<int>(f.Count()) + 1));
  const size_t first = direct ? 2 : 1;
  if (direct && !f.Int(1)) return MakeReply(reg, {}, FieldFormatCode(2));
  for (size_t i = first; i < first + 2; ++i)
    if (!IsAmount(f.Text(i))) return MakeReply(reg, {}, FieldFormatCode(static_cast<int>(i) + 1));
  const bool inPayoutReceipt = s.fiscalOpen && s.receiptKind == kPayoutReceipt;
  if (direct ? (s.fiscalOpen || s.nonFiscalOpen) : !inPayoutReceipt) return MakeReply(reg, {}, kWrongState);
  s.payouts.push_back(AfterPassword(request));
  return MakeReply(reg);
}

// Fields: password; kind; amount; commission; six texts; operation name; signature.
Reply ElectronicPayment(Register& reg, const Request& request) {
  SalesState& s = reg.State().sales;
  const Fields f(request);
  if (f.Count() != 12) return MakeReply(reg, {}, FieldFormatCode(static_cast<int>(f.Count()) + 1));
  if (!f.Int(1)) return MakeReply(reg, {}, FieldFormatCode(2));
  for (size_t i : {2u, 3u})
    if (!IsAmount(f.Text(i))) return MakeReply(reg, {}, FieldFormatCode(static_cast<int>(i) + 1));
  if (!f.Int(11)) return MakeReply(reg, {}, FieldFormatCode(12));
  if (!s.fiscalOpen) return MakeReply(reg, {}, kWrongState);
  s.electronicPayments.push_back(AfterPassword(request));
  return MakeReply(reg);
}

// Fields: password; attribute id (0..12); number; value (empty or a number); text.
// Only inside a ticket receipt; a receipt's attributes follow its opening.
Reply TicketAttribute(Register& reg, const Request& request) {
  SalesState& s = reg.State().sales;
  const Fields f(request);
  const auto id = f.Int(1);
  if (!id) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*id < 0 || *id > 12) return MakeReply(reg, {}, FieldRangeCode(2));
  if (!f.Int(2)) return MakeReply(reg, {}, FieldFormatCode(3));
  if (!f.Text(3).empty() && !f.Int(3)) return MakeReply(reg, {}, FieldFormatCode(4));
  if (!s.fiscalOpen || (s.receiptKind != kTicketSale && s.receiptKind != kTicketReturn))
    return MakeReply(reg, {}, kWrongState);
  s.ticketAttributes.push_back(AfterPassword(request));
  return MakeReply(reg);
}

// Fields: password; description code (1..9999); type (0 or 1); four texts.
Reply PaymentRecipient(Register& reg, const Request& request) {
  const Fields f(request);
  const auto code = f.Int(1);
  if (!code) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*code < 1 || *code > 9999) return MakeReply(reg, {}, FieldRangeCode(2));
  const auto type = f.Int(2);
  if (!type) return MakeReply(reg, {}, FieldFormatCode(3));
  if (*type != 0 && *type != 1) return MakeReply(reg, {}, FieldRangeCode(3));
  const std::string rest = AfterPassword(request);
  reg.State().sales.recipients[*code] = rest.substr(rest.find(';') + 1);
  return MakeReply(reg);
}

}  // namespace

void RegisterPayoutCommands(Register& reg) {
  reg.On(0x5A, PaymentRecipient);
  reg.On(0x72, TicketAttribute);
  reg.On(0x7A, CashPayout);
  reg.On(0x7B, ElectronicPayment);
}

}  // namespace sim
