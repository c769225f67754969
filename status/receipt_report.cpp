// A report printed inside a non-fiscal receipt.
#include "status/receipt_report.h"

#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/reply_judge.h"
#include "session/result_code.h"

namespace status {

namespace {

// Keeps and judges one reply; false when there was none or it failed.
bool Judge(qzlink::TReply* reply, int err, const QString& heading,
           const std::function<void(const QString&)>& showCode) {
  if (!session::KeepReply(reply, err)) return false;
  showCode(session::ResultCodeText(*reply));
  return session::JudgeReply(*reply, heading);
}

}  // namespace

void RunReportInReceipt(const ReceiptReportTexts& texts, const std::function<qzlink::TReply*(int* err)>& report,
                        const std::function<void(const QString& code)>& showCode) {
  const std::string password = session::DefaultAccessPasswordCp1251();
  int err = 0;
  if (!Judge(qzlink::OpenNonFiscalReceipt(password, &err), err, texts.receipt, showCode)) return;
  err = 0;
  qzlink::TReply* reply = report(&err);
  Judge(reply, err, texts.report, showCode);
  err = 0;
  Judge(qzlink::CloseNonFiscalReceipt(password, &err), err, texts.receipt, showCode);
}

}  // namespace status
