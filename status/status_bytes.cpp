// The status-bytes step and the logic both status-bytes windows share.
#include "status/status_bytes.h"

#include <QCheckBox>
#include <QComboBox>
#include <limits>

#include "session/access_password.h"
#include "session/main_services.h"
#include "session/model_rules.h"
#include "session/reply_judge.h"
#include "session/session_state.h"
#include "link/error_text.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "status/status_bytes_tabs_window.h"
#include "status/status_bytes_window.h"
#include "ui/presenter.h"

namespace status {

namespace {

QString FieldText(const qzlink::TReply& reply, int k) { return platform::FromCp1251(reply.Field(k)); }

// Checks the boxes of one byte; the box of 80h is always checked.
void ShowByte(const std::array<QCheckBox*, 8>& boxes, uint8_t byte) {
  // The loop stops at bit 6, so bit 7 of the byte is never looked at here. For the byte 05h the
  // boxes at index 0 and 2 are checked and those at 1 and 3 to 6 are cleared.
  for (int bit = 0; bit < 7; ++bit) boxes[bit]->setChecked((byte & (1u << bit)) != 0);
  boxes[7]->setChecked(true);
}


}  // namespace

QString StatusBytesText(const std::array<uint8_t, 6>& bytes) {
  QString text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += QLatin1Char(' ');
    // The cast gives %X the unsigned int it expects, and the padding keeps every byte two digits
    // wide: 5 becomes "05".
    text += platform::FormatQ("%02X", static_cast<unsigned>(bytes[i]));
  }
  return text;
}

QString ReceiptBit20Caption(const QString& model, bool set) {
  // The test is a case-sensitive substring match, so text around "GLD-700+" in the model does no
  // harm. For other models `set` has no influence.
  if (!model.contains(QStringLiteral("GLD-700+"))) return QStringLiteral("(20) Резерв");
  return set ? QStringLiteral("(20) Чек водомата открыт") : QStringLiteral("(20) Чек водомата закрыт");
}

Byte5Captions Byte5CaptionsFor(const QString& model) {
  if (session::IsModemFamilyModel(model)) {
    return {QStringLiteral("(1)Блокировка 72 часа, данные не переданы"),
            QStringLiteral("(2)Не все чеки переданы в модем, база товаров не обнулена")};
  }
  return {QStringLiteral("(1) Денежный ящик закрыт"), QStringLiteral("(2) Резерв")};
}

void SetCaptionsForModel(const StatusBoxes& boxes, const QString& model) {
  const Byte5Captions captions = Byte5CaptionsFor(model);
  boxes.bits[5][0]->setText(captions.bit01);
  boxes.bits[5][1]->setText(captions.bit02);
}

QString DiagnosticStatusText(const qzlink::TReply& reply) {
  return QStringLiteral("   Модель:") + FieldText(reply, 0) + QStringLiteral(",    Версия:") +
         FieldText(reply, 1) + QStringLiteral(",     ") + FieldText(reply, 2) + QLatin1Char('.');
}

int PaymentTypeCount() { return session::State().PaymentTypeCount; }
void SetPaymentTypeCount(int count) { session::State().PaymentTypeCount = count; }

std::optional<int> PaymentTypeCountOf(const qzlink::TReply& reply) {
  // The number stays a long long until the limits are checked, so that a huge value cannot wrap
  // into range when it is narrowed to int. 100 is still accepted, 101 gives nothing.
  const long long count = platform::ParseIntLenient(FieldText(reply, 10));
  if (count > kMaxPaymentTypeCount || count < std::numeric_limits<int>::min()) return std::nullopt;
  return count == 0 ? 10 : static_cast<int>(count);
}

bool TakePaymentTypeCount(const qzlink::TReply& reply, const QString& heading) {
  const std::optional<int> count = PaymentTypeCountOf(reply);
  if (!count) {
    // The message quotes the field as received, not the parsed number, so text that came with the
    // number is visible too.
    ui::ShowMessage(heading + QStringLiteral("Неверное число форм оплаты в ответе регистратора: ") +
                    FieldText(reply, 10));
    return false;
  }
  SetPaymentTypeCount(*count);
  return true;
}

void ApplyDiagnosticReply(const qzlink::TReply& reply) {
  // The result is ignored on purpose of order: a rejected count has already been shown, and the
  // model and version still go to the status bar.
  TakePaymentTypeCount(reply, QStringLiteral("Проверка состояния регистратора:\n  "));
  session::SetMainStatusText(DiagnosticStatusText(reply));
}

void ShowStatusBytes(const StatusBoxes& boxes, const qzlink::TReply* reply) {
  const std::array<uint8_t, 6> bytes = reply != nullptr ? reply->StatusBytes : std::array<uint8_t, 6>{};
  for (size_t i = 0; i < bytes.size(); ++i) ShowByte(boxes.bits[i], bytes[i]);
  // The mask keeps the flag bits out of the list index. For byte 2 = 23h the box of 20h is checked
  // and item 3 is chosen; -1 clears the choice.
  boxes.receiptState->setCurrentIndex(reply != nullptr ? bytes[2] & 0x0F : -1);
}

void ActivateStatusBoxes(const StatusBoxes& boxes) {
  const qzlink::TReply* reply = session::State().LastReply;
  ShowStatusBytes(boxes, reply);
  // The null check has to come first, because there may be no last reply yet. 20h is 1 << 5, the
  // same bit as the box bits[2][5] captioned below.
  const bool bit20 = reply != nullptr && (reply->StatusBytes[2] & 0x20) != 0;
  const QString model = session::ConnectedModel();
  boxes.bits[2][5]->setText(ReceiptBit20Caption(model, bit20));
  SetCaptionsForModel(boxes, model);
}

void RefreshStatusBoxes(const StatusBoxes& boxes) {
  int err = 0;
  qzlink::TReply* reply = qzlink::GetDiagnosticInfo(session::DefaultAccessPasswordCp1251(), &err);
  // Leaving here keeps the count, the status bar and the boxes untouched, since all of them are
  // written only below.
  if (!session::AcceptReply(reply, err, QStringLiteral("Проверка состояния регистратора:\n  "))) return;
  ApplyDiagnosticReply(*reply);
  ShowStatusBytes(boxes, reply);
}

void ShowStatusBytesForm() {
  const bool small = session::State().UseSmallStatusForm;
  if (small) {
    // A missing window is skipped silently; the wide one does not stand in for the narrow one.
    if (Form60 != nullptr) ui::ShowModal(Form60);
  } else if (Form5 != nullptr) {
    ui::ShowModal(Form5);
  }
}

void ShowLastReplyStatus() {
  ShowStatusBytesForm();
  // The flag is set only after the modal window has closed, and also when there was no window to
  // show.
  session::State().StatusAvailable = true;
}

}  // namespace status
