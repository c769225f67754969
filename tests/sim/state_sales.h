// Sales and receipts: what the receipt, goods and payment commands keep.
#pragma once

namespace sim {

struct SalesState {};

}  // namespace sim
