// The fiscal receipt's card payment: the bank terminal charges the card, then the
// register records the payment (78h with the bank's transaction id) between the card's
// lines and the signature lines. The terminal's port stays open until the last command.
#include <algorithm>

#include "link/link.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "sales/bank_terminal.h"
#include "sales/receipt_window.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "ui/presenter.h"

namespace sales {

std::vector<std::string> CardLinesOf(const CardPurchaseResult& card) {
  std::string number = card.CardNumberTail;
  number.insert(std::min<size_t>(number.size(), 4), 1, ' ');
  return {card.CardLabel + " CARD", "**** **** " + number, card.CardInfoLine};
}

std::vector<std::string> SignatureLines() {
  std::vector<std::string> lines;
  for (const char* line : {"ПІДПИС", "КАСИРА . . . . . . . . ", "ПІДПИС", "КЛІЄНТА. . . . . . . . "})
    lines.push_back(platform::Utf8ToCp1251(line));
  return lines;
}

}  // namespace sales

namespace {

constexpr int kCardPaymentCommand = 0x78;
constexpr int kTransactionIdLength = 20;

// The card is charged but the register has no record of the payment.
QString ChargedCardMessage(const std::string& transactionId, const QString& fault) {
  return QStringLiteral("Ошибка оплаты чека банковской картой!\nКарта оплачена на терминале (транзакция ") +
         platform::FromCp1251(transactionId) + QStringLiteral("), но регистратор не записал оплату:\n  ") + fault;
}

}  // namespace

void TForm21::CardPayment(int type, const QString& amountText) {
  std::string password;
  if (!Password(password)) return;
  const bool typedId = CheckBox3->isChecked();
  const QString id = Edit13->text().left(kTransactionIdLength);
  if (typedId && !session::CheckParam(id, QStringLiteral("Идентификатор транзакции"))) return;
  if (!typedId && !sales::TerminalAmount(amountText)) {
    ui::ShowMessage(sales::BankOutcomeMessage(sales::BankOutcome::BadAmount));
    return;
  }
  // password;type;amount; as typed, the transaction id follows.
  const std::string head = password + ';' + std::to_string(type) + ';' + platform::ToCp1251(amountText) + ';';
  ui::ShowMessage(QStringLiteral("Внимание! Банковский терминал!"));
  if (typedId) {
    session::KeepReply(qzlink::SendCommand(kCardPaymentCommand, head + platform::ToCp1251(id) + ';'));
    return;
  }

  // The port closes when `terminal` goes, after the register's last command.
  sales::BankTerminalLink terminal(BankTerminalPort);
  terminal.SetWaitCallback([this] { repaint(); });
  if (const sales::BankOutcome opened = terminal.OpenBankPort(); opened != sales::BankOutcome::Ok) {
    ui::ShowMessage(sales::BankOutcomeMessage(opened));
    return;
  }
  const bool withLines = !CheckBox4->isChecked();
  const sales::CardPurchaseResult card =
      terminal.RunCardPurchase(amountText, withLines ? sales::CardLines::Printed : sales::CardLines::LeftOut);
  if (!card.Succeeded) {
    ui::ShowMessage(sales::BankOutcomeMessage(card.Outcome, card.RefusedTag));
    return;
  }
  RecordCardPayment(password, head, card, withLines);
}

void TForm21::RecordCardPayment(const std::string& password, const std::string& paymentHead,
                                const sales::CardPurchaseResult& card, bool withLines) {
  // Until 78h is taken, a failed step leaves the charge unrecorded: say so and stop.
  const auto recorded = [&](qzlink::TReply* reply, const QString& fault) {
    if (reply != nullptr) ShowResultCode(*reply);
    if (!fault.isEmpty()) ui::ShowMessage(ChargedCardMessage(card.TransactionId, fault));
    return fault.isEmpty();
  };
  if (withLines) {
    for (const std::string& line : sales::CardLinesOf(card)) {
      int err = 0;
      qzlink::TReply* reply = qzlink::PrintText(password, line, &err);
      if (!recorded(reply, session::KeepReplyFault(reply, err))) return;
    }
  }
  qzlink::TReply* reply = qzlink::SendCommand(kCardPaymentCommand, paymentHead + card.TransactionId + ';');
  if (!recorded(reply, session::KeepReplyFault(reply)) || !withLines) return;
  for (const std::string& line : sales::SignatureLines()) {
    int err = 0;
    qzlink::TReply* signature = qzlink::PrintText(password, line, &err);
    if (!CheckReply(signature, err, QStringLiteral("Ошибка оплаты чека банковской картой"),
                    QStringLiteral("Таймаут устройства! Ошибка оплаты банковской картой!")))
      return;
  }
}
