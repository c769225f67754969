// A report printed inside a non-fiscal receipt: the receipt opened (60h) and closed (65h)
// with the default password around the report command. Once the opening succeeded the
// closing always goes out, also when the report failed, so no receipt is left open.
#pragma once

#include <QString>
#include <functional>

#include "link/reply.h"

namespace status {

struct ReceiptReportTexts {
  QString receipt;  // heading of a failed opening or closing
  QString report;   // heading of a failed report
};

// Runs the three exchanges, keeping each reply as LastReply and handing its result code
// to `showCode`. `report` sends the report command (its `err` as the wrappers give it).
void RunReportInReceipt(const ReceiptReportTexts& texts, const std::function<qzlink::TReply*(int* err)>& report,
                        const std::function<void(const QString& code)>& showCode);

}  // namespace status
