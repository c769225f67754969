// Sales and receipts: what the receipt, cash and copy commands keep.
#pragma once

#include <map>
#include <string>
#include <vector>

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
  // The document open on the register: a non-fiscal receipt (60h) or a fiscal one
  // (63h, with its kind); 65h closes either.
  bool nonFiscalOpen = false;
  bool fiscalOpen = false;
  int receiptKind = -1;
  // The lines 61h printed into the open (or last) non-fiscal receipt.
  std::vector<std::string> printedLines;
  // The open fiscal receipt: running total and payments in kopecks, the sale lines as
  // "code;quantity;price;" (excise marks and recipient after them), and its phase:
  // 1 selling, 2 total printed, 4 paid in full, 8 voiding lines.
  long long receiptTotal = 0;
  long long receiptPaid = 0;
  long long lastLineAmount = 0;
  std::vector<std::string> saleLines;
  int receiptPhase = 0;
  // Payments as "type;amount;" (67h) or "type;amount;transaction id;" (78h), texts shown
  // on the display (81h), barcodes (71h, E4h).
  std::vector<std::string> payments;
  std::vector<std::string> displayTexts;
  std::vector<std::string> barcodes;
  // Cash in the drawer in kopecks, moved by 6Eh and 77h.
  long long drawerCash = 100000;
  // Drawer openings (83h) and additional drawer openings (87h).
  int drawerOpenings = 0;
  int extraDrawerOpenings = 0;
  // The documents EEh finds: first and last running number.
  int foundFirst = 15;
  int foundLast = 42;
  // Card operations: payouts (7Ah) and electronic payments (7Bh), each the data text
  // after the password; the ticket attributes (72h) of the open ticket receipt.
  std::vector<std::string> payouts;
  std::vector<std::string> electronicPayments;
  std::vector<std::string> ticketAttributes;
  // Payment recipients (5Ah): description code -> the data text after the code.
  std::map<long long, std::string> recipients;
};

}  // namespace sim
