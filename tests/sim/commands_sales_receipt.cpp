// Sales and receipts: the fiscal receipt after its opening — goods in the format of 57h,
// sales (64h, 6Ah, 7Ch), payment (67h, by card 78h), discounts (68h, 69h, 73h..76h), void (6Bh),
// total (6Dh), display (81h) and barcodes (71h, E4h) — with a running total and the
// receipt state in status byte 2.
#include <cmath>
#include <cstdio>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

void SyncReceiptStatus(Register& reg) {
  const SalesState& s = reg.State().sales;
  int bits = 0;
  if (s.nonFiscalOpen) bits = 0x05;
  if (s.fiscalOpen) bits = (s.receiptPhase & 0x0F) | (s.receiptKind == 1 ? 0x10 : 0);
  uint8_t& byte2 = reg.State().status[2];
  byte2 = static_cast<uint8_t>((byte2 & 0xE0) | bits);
}

namespace {

constexpr const char* kWrongState = "000B";

std::string Money(long long kopecks) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", kopecks < 0 ? "-" : "", std::llabs(kopecks) / 100,
                std::llabs(kopecks) % 100);
  return text;
}

std::optional<double> Number(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || end == nullptr || *end != '\0') return std::nullopt;
  return value;
}

Reply Answer(Register& reg, std::string data = {}) {
  SyncReceiptStatus(reg);
  return MakeReply(reg, std::move(data));
}

// Fields: password; code; name; ... (eight parameters after the password).
Reply AddGoodsExtended(Register& reg, const Request& request) {
  const Fields f(request);
  const std::optional<long long> code = f.Int(1);
  if (!code) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*code < 0) return MakeReply(reg, {}, FieldRangeCode(2));
  reg.State().sales.goodsPayments.goods[*code] = request.data.substr(request.data.find(';') + 1);
  return MakeReply(reg);
}

// Fields: password; code; quantity; price (then the extras of 6Ah and 7Ch).
Reply Sell(Register& reg, const Request& request, size_t extraFields) {
  SalesState& s = reg.State().sales;
  const Fields f(request);
  const auto code = f.Int(1);
  if (!code) return MakeReply(reg, {}, FieldFormatCode(2));
  const auto quantity = Number(f.Text(2));
  if (!quantity || *quantity <= 0) return MakeReply(reg, {}, quantity ? FieldRangeCode(3) : FieldFormatCode(3));
  const auto price = Number(f.Text(3));
  if (!price) return MakeReply(reg, {}, FieldFormatCode(4));
  if (!s.fiscalOpen || s.receiptPhase == 4) return MakeReply(reg, {}, kWrongState);
  if (!s.goodsPayments.goods.count(*code)) return MakeReply(reg, {}, FieldRangeCode(2));
  std::string line = f.Text(1) + ";" + f.Text(2) + ";" + f.Text(3) + ";";
  for (size_t i = 0; i < extraFields; ++i) line += f.Text(4 + i) + ";";
  s.lastLineAmount = std::llround(*quantity * *price * 100);
  s.receiptTotal += s.lastLineAmount;
  s.saleLines.push_back(line);
  s.receiptPhase = 1;
  return Answer(reg);
}

// Fields: password; value (percent or amount); for 75h/76h the tax group.
Reply Discount(Register& reg, const Request& request, bool percent, bool onItem) {
  SalesState& s = reg.State().sales;
  const Fields f(request);
  const auto value = Number(f.Text(1));
  if (!value) return MakeReply(reg, {}, FieldFormatCode(2));
  if (!s.fiscalOpen || s.receiptPhase == 4) return MakeReply(reg, {}, kWrongState);
  if (percent && std::fabs(*value) > 100) return MakeReply(reg, {}, FieldRangeCode(2));
  const long long base = onItem ? s.lastLineAmount : s.receiptTotal;
  s.receiptTotal += percent ? std::llround(base * *value / 100) : std::llround(*value * 100);
  return Answer(reg);
}

Reply DiscountTaxGroup(Register& reg, const Request& request, bool percent) {
  const Fields f(request);
  if (!f.Int(2)) return MakeReply(reg, {}, FieldFormatCode(3));
  return Discount(reg, request, percent, false);
}

// Fields: password; payment type; amount; for a card (78h) the bank's transaction id.
// Answers the rest still due and the change.
Reply Pay(Register& reg, const Request& request, bool byCard) {
  SalesState& s = reg.State().sales;
  const Fields f(request);
  const auto type = f.Int(1);
  if (!type) return MakeReply(reg, {}, FieldFormatCode(2));
  const auto amount = Number(f.Text(2));
  if (!amount || *amount < 0) return MakeReply(reg, {}, amount ? FieldRangeCode(3) : FieldFormatCode(3));
  if (byCard && f.Text(3).empty()) return MakeReply(reg, {}, FieldFormatCode(4));
  if (!s.fiscalOpen) return MakeReply(reg, {}, kWrongState);
  s.receiptPaid += std::llround(*amount * 100);
  s.payments.push_back(f.Text(1) + ";" + f.Text(2) + ";" + (byCard ? f.Text(3) + ";" : std::string()));
  const long long due = std::llabs(s.receiptTotal);
  if (s.receiptPaid >= due) s.receiptPhase = 4;
  return Answer(reg, Money(std::max(0LL, due - s.receiptPaid)) + ";" + Money(std::max(0LL, s.receiptPaid - due)) + ";");
}

// Fields: password; void type (0 whole receipt, 1 start, 2 end, 3 cancel).
Reply Void(Register& reg, const Request& request) {
  SalesState& s = reg.State().sales;
  const Fields f(request);
  const auto type = f.Int(1);
  if (!type) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*type < 0 || *type > 3) return MakeReply(reg, {}, FieldRangeCode(2));
  if (!s.fiscalOpen) return MakeReply(reg, {}, kWrongState);
  switch (*type) {
    case 0:
      s.fiscalOpen = false;
      s.receiptPhase = 0;
      s.receiptTotal = s.receiptPaid = 0;
      s.saleLines.clear();
      break;
    case 1:
      if (s.receiptPhase == 8) return MakeReply(reg, {}, kWrongState);
      s.receiptPhase = 8;
      break;
    default:
      if (s.receiptPhase != 8) return MakeReply(reg, {}, kWrongState);
      s.receiptPhase = 1;
      break;
  }
  return Answer(reg);
}

// Fields: password; display flag. Answers the receipt total.
Reply Total(Register& reg, const Request& request) {
  SalesState& s = reg.State().sales;
  if (!Fields(request).Int(1)) return MakeReply(reg, {}, FieldFormatCode(2));
  if (!s.fiscalOpen) return MakeReply(reg, {}, kWrongState);
  if (s.receiptPhase == 1) s.receiptPhase = 2;
  return Answer(reg, Money(s.receiptTotal) + ";");
}

// Fields: password; text; function; second line flag.
Reply Display(Register& reg, const Request& request) {
  reg.State().sales.displayTexts.push_back(Fields(request).Text(1));
  return MakeReply(reg);
}

// Barcodes: the data text after the password as it came.
Reply Barcode(Register& reg, const Request& request) {
  reg.State().sales.barcodes.push_back(request.data.substr(request.data.find(';') + 1));
  return MakeReply(reg);
}

}  // namespace

void RegisterReceiptCommands(Register& reg) {
  reg.On(0x57, AddGoodsExtended);
  reg.On(0x64, [](Register& r, const Request& q) { return Sell(r, q, 0); });
  reg.On(0x67, [](Register& r, const Request& q) { return Pay(r, q, false); });
  reg.On(0x78, [](Register& r, const Request& q) { return Pay(r, q, true); });
  reg.On(0x68, [](Register& r, const Request& q) { return Discount(r, q, true, true); });
  reg.On(0x69, [](Register& r, const Request& q) { return Discount(r, q, false, true); });
  reg.On(0x6A, [](Register& r, const Request& q) { return Sell(r, q, 1); });
  reg.On(0x6B, Void);
  reg.On(0x6D, Total);
  reg.On(0x71, Barcode);
  reg.On(0x73, [](Register& r, const Request& q) { return Discount(r, q, true, false); });
  reg.On(0x74, [](Register& r, const Request& q) { return Discount(r, q, false, false); });
  reg.On(0x75, [](Register& r, const Request& q) { return DiscountTaxGroup(r, q, true); });
  reg.On(0x76, [](Register& r, const Request& q) { return DiscountTaxGroup(r, q, false); });
  reg.On(0x7C, [](Register& r, const Request& q) { return Sell(r, q, 6); });
  reg.On(0x81, Display);
  reg.On(0xE4, Barcode);
}

}  // namespace sim
