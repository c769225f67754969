// Goods and payment types: 24h programs a goods record, 2Dh sets a payment type, 2Eh
// reads one back.
#include <cstdio>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

constexpr size_t kMaxPaymentName = 20;

bool IsHexByte(std::string_view text) {
  if (text.size() != 2) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The payment number of field 1 within the register's count, or the code to answer.
std::optional<int> PaymentNumber(Register& reg, const Fields& f, std::string& code) {
  const std::optional<long long> number = f.Int(1);
  if (!number) {
    code = FieldFormatCode(2);
    return std::nullopt;
  }
  if (*number < 0 || *number >= reg.State().info.paymentTypeCount) {
    code = FieldRangeCode(2);
    return std::nullopt;
  }
  return static_cast<int>(*number);
}

// Fields: password; goods code; then what the register's protocol defines, kept as sent.
Reply AddGoods(Register& reg, const Request& request) {
  const Fields f(request);
  const std::optional<long long> code = f.Int(1);
  if (!code) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*code < 0) return MakeReply(reg, {}, FieldRangeCode(2));
  const size_t start = request.data.find(';');
  reg.State().sales.goodsPayments.goods[*code] = request.data.substr(start + 1);
  return MakeReply(reg);
}

// Fields: password; payment number; permission byte (two hexadecimal digits); name.
Reply SetPaymentType(Register& reg, const Request& request) {
  const Fields f(request);
  std::string code;
  const std::optional<int> number = PaymentNumber(reg, f, code);
  if (!number) return MakeReply(reg, {}, code);
  if (!IsHexByte(f.Text(2))) return MakeReply(reg, {}, FieldFormatCode(3));
  const std::string name = f.Text(3);
  if (name.size() > kMaxPaymentName) return MakeReply(reg, {}, FieldRangeCode(4));
  reg.State().sales.goodsPayments.paymentTypes[*number] = {std::stoi(f.Text(2), nullptr, 16), name};
  return MakeReply(reg);
}

// Fields: password; payment number. Answer: permission byte; name (a type never set:
// 00h and no name).
Reply GetPaymentType(Register& reg, const Request& request) {
  const Fields f(request);
  std::string code;
  const std::optional<int> number = PaymentNumber(reg, f, code);
  if (!number) return MakeReply(reg, {}, code);
  const auto& types = reg.State().sales.goodsPayments.paymentTypes;
  const auto it = types.find(*number);
  const GoodsPaymentsState::PaymentType type = it != types.end() ? it->second : GoodsPaymentsState::PaymentType{};
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", type.permission & 0xFF);
  // An empty name ends the reply after the permission byte.
  return MakeReply(reg, std::string(hex) + ";" + (type.name.empty() ? std::string() : type.name + ";"));
}

}  // namespace

void RegisterGoodsCommands(Register& reg) {
  reg.On(0x24, AddGoods);
  reg.On(0x2D, SetPaymentType);
  reg.On(0x2E, GetPaymentType);
}

}  // namespace sim
