#include "session/result_code.h"

#include "platform/cp1251.h"
#include "session/reply_judge.h"
#include "ui/edit_width.h"

namespace session {

QString ResultCodeText(const qzlink::TReply& reply) {
  // A NAK comes with the time-out: no fresh reply.
  if (!ReplyCarriesData(reply)) return ReplyReason(reply);
  return platform::FromCp1251(reply.ErrorCode);
}

void HoldResultCodeTexts(QLineEdit* edit) {
  for (uint32_t fault : {qzlink::StatusTimeout, qzlink::StatusBadChecksum}) {
    qzlink::TReply reply;
    reply.Status = fault;
    ui::HoldWholeText(edit, ResultCodeText(reply));
  }
}

}  // namespace session
