#include "session/result_code.h"

#include "platform/cp1251.h"
#include "session/reply_judge.h"
#include "ui/edit_start.h"

namespace session {

QString ResultCodeText(const qzlink::TReply& reply) {
  // A NAK comes with the time-out: no fresh reply.
  if (!ReplyCarriesData(reply)) return ReplyReason(reply);
  return platform::FromCp1251(reply.ErrorCode);
}

void HoldResultCodeTexts(QLineEdit* edit) { ui::ShowTextFromStart(edit); }

}  // namespace session
