/*
 * Records what a command wrapper returned, a null reply included, and explains a missing one when
 * err is negative.
 */
#include "status/command_reply.h"

#include "app/session_state.h"
#include "link/link.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "ui/presenter.h"

namespace status {

QString RefusalMessage(int err) {
  // Zero or a positive err is no refusal, so a missing reply then makes KeepReply return false
  // without a message.
  if (err >= 0) return QString();
  if (err == qzlink::ErrDataTooLong) return platform::FromCp1251(qzlink::RefusalText(qzlink::Refusal::DataTooLong));
  return QStringLiteral("Команда не отправлена: неверный параметр (") + QString::number(err) + QStringLiteral(")!");
}

bool KeepReply(qzlink::TReply* reply, int err) {
  if (Form2 != nullptr) Form2->LastReply = reply;
  if (reply != nullptr) return true;
  const QString refusal = RefusalMessage(err);
  if (!refusal.isEmpty()) ui::ShowMessage(refusal);
  return false;
}

}  // namespace status
