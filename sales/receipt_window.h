// The fiscal receipt workbench: opens a receipt (63h), programs and sells goods (24h or
// 57h, then 64h or 7Ch), discounts, total, comment, cash payment, close and voids.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "sales/bank_terminal.h"
#include "ui/form.h"
#include "ui_receipt_window.h"

namespace qzlink {
struct TReply;
}

namespace sales {

// The goods-programming command of a goods line: 57h for exactly eight ';' from version
// 5.02 on, else 24h.
int GoodsCommandFor(const QString& goodsLine, double versionNumber);
// The receipt kind of 63h by the selected item of the kind box (-1: a typed text).
int ReceiptKindOf(int selectedItem);
// A barcode's text as sent: Windows-1251 with every ';' replaced by the byte A0h.
std::string BarcodeText(const QString& text);
// Whether the connected register takes card payments (by its version text, else its
// electronic journal mode).
bool CardPaymentPossible(const QString& versionText, const QString& elJournalMode);
// The three lines a card payment prints before the register records it: the card's
// label with " CARD", "**** **** " and the number's tail (a blank before its fifth
// character), the card's information line. Windows-1251.
std::vector<std::string> CardLinesOf(const CardPurchaseResult& card);
// The four signature lines printed after it.
std::vector<std::string> SignatureLines();

}  // namespace sales

class TForm21 : public ui::Form, public Ui::TForm21 {
  Q_OBJECT

 public:
  explicit TForm21(QWidget* parent = nullptr);

  // The bank POS terminal's port: named by the main window at each connection, tested
  // by its panel, opened by a card payment.
  sales::BankTerminalPort BankTerminalPort;

  void FormActivate() override;
  void Button1Click();
  void ListBox1Click();
  void Edit3Change();
  void ComboBox5Change();
  void CheckBox1Click();
  void Button2Click(QPushButton* sender);
  void Button3Click();
  void Button4Click();
  void Button6Click();
  void Button7Click();
  void Button13Click();
  void Label5Click();
  void Button10Click();
  void Button8Click();
  void Button9Click();
  void Button12Click();
  void Button5Click();
  void Button14Click();
  void Button15Click();
  void Button16Click();
  // "Оплата с параметрами": the electronic payment window, modally.
  void Button24Click();
  void Button11Click();
  void Button17Click();
  void ComboBox4Change();
  void Button18Click();
  void Button19Click();
  void Button20Click();
  void Button22Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Keeps the reply, shows its code and judges it with the handler's two texts.
  // A wrapper's refusal of a value is shown naming the value's field.
  bool CheckReply(qzlink::TReply* reply, int err, const QString& failure, const QString& timeout,
                  const QString& refusedField = QString());
  // The reply's result code in Edit7; the register's state can be asked for from now on.
  void ShowResultCode(const qzlink::TReply& reply);
  bool Password(std::string& out);
  // A payment of another type than 0 on a register that takes cards: through the bank
  // terminal, or only 78h with a typed transaction id.
  void CardPayment(int type, const QString& amountText);
  // After the terminal charged the card: the card lines, 78h with the bank's id and the
  // signature lines (lines left out when `withLines` is false).
  void RecordCardPayment(const std::string& password, const std::string& paymentHead,
                         const sales::CardPurchaseResult& card, bool withLines);
  void Discount(bool percent, bool onItem);
  void TaxGroupDiscount(bool percent);
  // Programs the goods line of Edit3 with `command` (none on models that keep no goods);
  // false when it failed (shown).
  bool ProgramGoods(const std::string& password, int command);
  void Void(int type);
};

extern TForm21* Form21;
