// Sales and receipts: what the receipt, cash and copy commands keep.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct SalesState {
  // The document open on the register: a non-fiscal receipt (60h) or a fiscal one
  // (63h, with its kind); 65h closes either.
  bool nonFiscalOpen = false;
  bool fiscalOpen = false;
  int receiptKind = -1;
  // The lines 61h printed into the open (or last) non-fiscal receipt.
  std::vector<std::string> printedLines;
  // Cash in the drawer in kopecks, moved by 6Eh and 77h.
  long long drawerCash = 100000;
  // Drawer openings (83h) and additional drawer openings (87h).
  int drawerOpenings = 0;
  int extraDrawerOpenings = 0;
  // The documents EEh finds: first and last running number.
  int foundFirst = 15;
  int foundLast = 42;
};

}  // namespace sim
