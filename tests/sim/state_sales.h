// Sales and receipts: what the receipt, goods and payment commands keep.
#pragma once

#include <map>
#include <string>

namespace sim {

// The goods table (24h) and the payment types (2Dh, 2Eh).
struct GoodsPaymentsState {
  // Goods code -> the record as programmed (the data text after the password).
  std::map<long long, std::string> goods;
  struct PaymentType {
    int permission = 0;  // permission byte
    std::string name;    // Windows-1251, at most 20 bytes
  };
  // Payment number -> type; a number within the count but not here reads as 00h without a name.
  std::map<int, PaymentType> paymentTypes{{0, {0x83, "\xC3\xCE\xD2\xB2\xC2\xCA\xC0"}},
                                          {1, {0x13, "\xCA\xC0\xD0\xD2\xCA\xC0"}}};
};

struct SalesState {
  GoodsPaymentsState goodsPayments;
};

}  // namespace sim
