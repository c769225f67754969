#include "session/result_code.h"

#include "platform/cp1251.h"
#include "session/reply_judge.h"

namespace session {

QString ResultCodeText(const qzlink::TReply& reply) {
  // A NAK comes with the time-out: no fresh reply.
  if (!ReplyCarriesData(reply)) return ReplyReason(reply);
  return platform::FromCp1251(reply.ErrorCode);
}

}  // namespace session
