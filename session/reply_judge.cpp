/*
 * Stores each command's result as the session's last reply, then decides whether it is good and
 * tells the user why not. ShowRefusal and KeptFault do the storing for the public overloads, which
 * differ only in whether the refusal text comes from a wrapper's code or from the link. The
 * verdict and its reason both come from qzlink::ErrorText. AcceptReply keeps first and judges
 * second, and its && stops a null reply from being dereferenced.
 */
#include "session/reply_judge.h"

#include "link/error_text.h"
#include "link/link.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/session_state.h"
#include "ui/presenter.h"

namespace session {

namespace {

bool ShowRefusal(qzlink::TReply* reply, const QString& refusal) {
  // A null is stored as well, so the reply of an earlier command can't be taken for the result of
  // this one.
  State().LastReply = reply;
  if (reply != nullptr) return true;
  if (!refusal.isEmpty()) ui::ShowMessage(refusal);
  return false;
}

// Why the link sent nothing for the last plain SendCommand.
QString LastRefusalMessage() { return platform::FromCp1251(qzlink::RefusalText(qzlink::LastRefusal())); }

// The fault of a kept reply; never empty without a reply.
QString KeptFault(qzlink::TReply* reply, const QString& refusal) {
  State().LastReply = reply;
  // Callers read an empty string as success, so a missing reply without a refusal text still needs
  // a general one.
  if (reply == nullptr) return refusal.isEmpty() ? QStringLiteral("Команда не отправлена!") : refusal;
  QString reason;
  return qzlink::ErrorText(reason, *reply) ? QString() : reason;
}

}  // namespace

QString RefusalMessage(int err) {
  // Zero and positive codes give empty text, for which ShowRefusal shows no message.
  if (err >= 0) return QString();
  if (err == qzlink::ErrDataTooLong) return platform::FromCp1251(qzlink::RefusalText(qzlink::Refusal::DataTooLong));
  if (err == qzlink::ErrPasswordLost) return platform::FromCp1251(qzlink::RefusalText(qzlink::Refusal::PasswordLost));
  return QStringLiteral("Команда не отправлена: неверный параметр (") + QString::number(err) + QStringLiteral(")!");
}

bool KeepReply(qzlink::TReply* reply, int err) { return ShowRefusal(reply, RefusalMessage(err)); }

bool KeepReply(qzlink::TReply* reply) { return ShowRefusal(reply, LastRefusalMessage()); }

QString KeepReplyFault(qzlink::TReply* reply, int err) { return KeptFault(reply, RefusalMessage(err)); }

QString KeepReplyFault(qzlink::TReply* reply) { return KeptFault(reply, LastRefusalMessage()); }

bool ReplyCarriesData(const qzlink::TReply& reply) {
  return !reply.Has(qzlink::StatusTimeout | qzlink::StatusBadChecksum);
}

bool ReplyIsGood(const qzlink::TReply& reply) {
  QString reason;
  return qzlink::ErrorText(reason, reply);
}

QString ReplyReason(const qzlink::TReply& reply) {
  QString reason;
  qzlink::ErrorText(reason, reply);
  return reason;
}

bool JudgeReply(const qzlink::TReply& reply, const QString& heading) {
  QString reason;
  if (qzlink::ErrorText(reason, reply)) return true;
  ui::ShowMessage(heading + reason);
  return false;
}

bool JudgeReplyFixed(const qzlink::TReply& reply, const QString& failure, const QString& timeout) {
  // Tested before ReplyIsGood, which would also reject a time-out but lead to the general failure
  // text.
  if (reply.Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(timeout);
    return false;
  }
  if (!ReplyIsGood(reply)) {
    ui::ShowMessage(failure);
    return false;
  }
  return true;
}

bool AcceptReply(qzlink::TReply* reply, int err, const QString& heading) {
  return KeepReply(reply, err) && JudgeReply(*reply, heading);
}

bool AcceptReply(qzlink::TReply* reply, const QString& heading) {
  return KeepReply(reply) && JudgeReply(*reply, heading);
}

}  // namespace session
