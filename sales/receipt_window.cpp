// Fiscal receipt workbench. The register keeps the receipt; each button sends one step
// and reports the register's verdict. Typed numbers are checked before anything is sent.
#include "sales/receipt_window.h"

#include "sales/electronic_payment_window.h"

#include <QEvent>
#include <QLocale>
#include <QMouseEvent>
#include <limits>

#include "link/link.h"
#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "sales/goods_window.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/main_services.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "session/session_state.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"
#include "ui/edit_start.h"
#include "ui/presenter.h"
#include "ui/text_limit.h"

// Drives a fiscal receipt step by step: opening, sales, discounts, total, payment, closing and
// voiding, plus text and barcodes. A typical handler takes the password, checks its other inputs,
// sends one command and passes the reply to CheckReply, which keeps it, shows its code and judges
// it. A sale takes two commands, because ProgramGoods sends the goods record before the item is
// sold by its code. The handlers hold no receipt state of their own, so the order of steps is left
// to the user and the register's answers.
TForm21* Form21 = nullptr;

namespace sales {

// Picks 57h only when the record has exactly eight semicolons and the version is at least 5.02;
// anything else gets 24h. The small tolerance keeps a version of 5.02 from failing the comparison
// through floating-point rounding. Eight semicolons with version 5.01, or seven with 5.02, both
// give 24h.
int GoodsCommandFor(const QString& goodsLine, double versionNumber) {
  return goodsLine.count(QLatin1Char(';')) == 8 && versionNumber >= 5.02 - 1e-9 ? 0x57 : 0x24;
}

// Turns a list position into the kind number sent at opening: 1, 2 and 3 become 1, 3 and 4.
// Position 0 and the -1 of a text that matches no item both become 0.
int ReceiptKindOf(int selectedItem) {
  switch (selectedItem) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 4;
    default: return 0;
  }
}

// A semicolon separates command fields, so one inside the barcode would split it. It becomes A0h,
// the no-break space of cp1251, byte for byte, so the length stays the same.
std::string BarcodeText(const QString& text) {
  std::string bytes = platform::ToCp1251(text);
  for (char& c : bytes)
    if (c == ';') c = '\xA0';
  return bytes;
}

// The version is searched for anywhere in the text, so text around the number does no harm. With
// none of the listed versions found, the journal mode must match exactly.
bool CardPaymentPossible(const QString& versionText, const QString& elJournalMode) {
  for (const char* version : {"4.00", "4.01", "4.02", "5.00", "5.01", "5.02", "5.03"})
    if (versionText.contains(QLatin1String(version))) return true;
  return elJournalMode == QStringLiteral("КСЕФ");
}

}  // namespace sales

namespace {

const QString kDiscountFailure = QStringLiteral("Ошибка надбавки-скидки");
const QString kDiscountTimeout = QStringLiteral("Таймаут устройства! Ошибка надбавки-скидки!");
const QString kVoidFailure = QStringLiteral("Ошибка аннулирования");
const QString kVoidTimeout = QStringLiteral("Таймаут устройства! Ошибка аннулирования!");

// The selected item of an editable box, -1 when its text is none of the items.
int SelectedItem(const QComboBox* box) {
  // Typing into an editable box can leave the old index in place, so the index counts only while
  // its item still equals the visible text.
  const int index = box->currentIndex();
  return index >= 0 && box->itemText(index) == box->currentText() ? index : -1;
}

}  // namespace

TForm21::TForm21(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit7);
  ui::ShowTextFromStart(Edit3);  // a goods file's record
  setObjectName(QStringLiteral("Form21"));
  setWindowFlags(status::kToolWindowFlags);
  Edit1->setText(session::DefaultAccessPassword());
  // A QLabel has no clicked signal, so its mouse release is caught in eventFilter.
  Label5->installEventFilter(this);
  connect(Button1, &QPushButton::clicked, this, &TForm21::Button1Click);
  connect(ListBox1, &QListWidget::itemClicked, this, &TForm21::ListBox1Click);
  connect(Edit3, &QLineEdit::textChanged, this, &TForm21::Edit3Change);
  connect(ComboBox5, &QComboBox::currentTextChanged, this, &TForm21::ComboBox5Change);
  connect(CheckBox1, &QCheckBox::clicked, this, &TForm21::CheckBox1Click);
  // Both buttons share one handler, and the lambda tells it which was pressed, since it decides
  // sale or return by the button's caption.
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  connect(Button23, &QPushButton::clicked, this, [this] { Button2Click(Button23); });
  connect(Button3, &QPushButton::clicked, this, &TForm21::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm21::Button4Click);
  connect(Button6, &QPushButton::clicked, this, &TForm21::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TForm21::Button7Click);
  connect(Button13, &QPushButton::clicked, this, &TForm21::Button13Click);
  connect(Button10, &QPushButton::clicked, this, &TForm21::Button10Click);
  connect(Button8, &QPushButton::clicked, this, &TForm21::Button8Click);
  connect(Button9, &QPushButton::clicked, this, &TForm21::Button9Click);
  connect(Button12, &QPushButton::clicked, this, &TForm21::Button12Click);
  connect(Button5, &QPushButton::clicked, this, &TForm21::Button5Click);
  connect(Button14, &QPushButton::clicked, this, &TForm21::Button14Click);
  connect(Button15, &QPushButton::clicked, this, &TForm21::Button15Click);
  connect(Button16, &QPushButton::clicked, this, &TForm21::Button16Click);
  connect(Button24, &QPushButton::clicked, this, &TForm21::Button24Click);
  ui::LimitLength(Memo1, 200);
  connect(Button11, &QPushButton::clicked, this, &TForm21::Button11Click);
  connect(Button17, &QPushButton::clicked, this, &TForm21::Button17Click);
  // `activated` comes only from the user's own choice, unlike the currentTextChanged used for
  // ComboBox5, so an index set in code does not reach ComboBox4Change.
  connect(ComboBox4, &QComboBox::activated, this, &TForm21::ComboBox4Change);
  connect(Button18, &QPushButton::clicked, this, &TForm21::Button18Click);
  connect(Button19, &QPushButton::clicked, this, &TForm21::Button19Click);
  connect(Button20, &QPushButton::clicked, this, &TForm21::Button20Click);
  connect(Button22, &QPushButton::clicked, this, &TForm21::Button22Click);
}

// The event is still handed to the base class after the click is handled, so the label's normal
// processing goes on.
bool TForm21::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label5 && event->type() == QEvent::MouseButtonRelease) Label5Click();
  return ui::Form::eventFilter(watched, event);
}

// Refills the lists on activation, so the payment types and goods follow the current session. The
// list box and ComboBox1 are cleared first, or their items would be added twice.
void TForm21::FormActivate() {
  const bool dolm = session::ConnectedModel().contains(QStringLiteral("eKT-3691"));
  Button22->setVisible(dolm);
  Edit16->setVisible(dolm);
  Label14->setVisible(dolm);
  ListBox1->clear();
  ComboBox1->clear();
  // The item text is the type number itself; Button8Click converts it back to an integer. With a
  // count of zero the box stays empty.
  for (int n = 0; n < status::PaymentTypeCount(); ++n) ComboBox1->addItem(QString::number(n));
  ComboBox1->setCurrentIndex(0);
  ComboBox2->setCurrentIndex(1);
  // The file is asked for only while no name is set, and before the list is taken, so a file
  // chosen now is shown at once.
  if (Form20->GoodsFileName().isEmpty()) Form20->ChooseGoodsFile();
  ListBox1->addItems(Form20->GoodsList());
  // Chosen by program: Button17 keeps its caption.
  ComboBox3->setCurrentIndex(0);
  ComboBox4->setCurrentIndex(1);
}

// Common end of most steps, true only for a good reply. With `refusedField` given, a null reply
// with one of the two listed errors is reported as a bad number in that field. Other failures go
// to KeepReply, and a reply that did arrive has its code shown before it is judged, so a refusal
// is visible in Edit7 too.
bool TForm21::CheckReply(qzlink::TReply* reply, int err, const QString& failure, const QString& timeout,
                         const QString& refusedField) {
  if (reply == nullptr && !refusedField.isEmpty() &&
      (err == qzlink::ErrQuantityOrPaymentType || err == qzlink::ErrNegativePrice)) {
    // The missing reply is still handed to the session, but with 0 in place of the error, as the
    // message below names the field instead.
    session::KeepReply(reply, 0);
    ui::ShowMessage(session::BadNumberMessage(refusedField));
    return false;
  }
  if (!session::KeepReply(reply, err)) return false;
  ShowResultCode(*reply);
  return session::JudgeReplyFixed(*reply, failure, timeout);
}

// Enables the status button along with the code, since from here on there is a reply whose status
// can be shown.
void TForm21::ShowResultCode(const qzlink::TReply& reply) {
  Edit7->setText(session::ResultCodeText(reply));
  Button16->setEnabled(true);
}

// `out` is written only after the check passes, so callers must stop on false and not use it.
bool TForm21::Password(std::string& out) {
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return false;
  out = platform::ToCp1251(Edit1->text());
  return true;
}

void TForm21::Button1Click() {
  std::string password;
  if (!Password(password)) return;
  // The limits are those of int, so the cast below cannot lose digits.
  const auto op = session::CheckInteger(Edit12->text(), std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max(), QStringLiteral("Номер оператора"));
  if (!op) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::OpenFiscalReceipt(password, static_cast<int>(*op), 1,
                                                    sales::ReceiptKindOf(SelectedItem(ComboBox5)), &err);
  CheckReply(reply, err, QStringLiteral("Ошибка открытия чека"), QStringLiteral("Таймаут устройства! Ошибка открытия чека!"));
}

void TForm21::ListBox1Click() {
  if (QListWidgetItem* item = ListBox1->currentItem()) Edit3->setText(item->text());
}

// Uses the same choice as Button2Click, so the caption names the command that will be sent. It is
// worked out again only when the goods text changes.
void TForm21::Edit3Change() {
  Button2->setText(sales::GoodsCommandFor(Edit3->text(), session::State().VersionNumber) == 0x57
                       ? QStringLiteral("Продать (57h)")
                       : QStringLiteral("Продать (24h)"));
}

// Button23 works only for items 2 and 3, and the excise marks only for item 0. Unmatched text
// gives -1 and disables both.
void TForm21::ComboBox5Change() {
  const int item = SelectedItem(ComboBox5);
  Button23->setEnabled(item == 2 || item == 3);
  CheckBox1->setEnabled(item == 0);
  if (item != 0) CheckBox1->setChecked(false);
  // Unchecking in code does not send `clicked`, so the handler is called directly to bring Memo1
  // into line.
  CheckBox1Click();
}

void TForm21::CheckBox1Click() { Memo1->setEnabled(CheckBox1->isChecked()); }

// Sells or returns the goods in Edit3. All inputs are converted first, then the goods are
// programmed, then the item is sold, so a mistyped price or quantity stops the work before
// anything reaches the register. The typed password goes with the programming and the default
// password with the sale.
void TForm21::Button2Click(QPushButton* sender) {
  const bool returnButton = sender->text() == QStringLiteral("Вернуть");
  const QString line = Edit3->text();
  if (line.isEmpty()) {
    ui::ShowMessage(QStringLiteral("Не выбран товар!"));
    return;
  }
  std::string password;
  if (!Password(password)) return;
  // Only control characters are refused here; semicolons must pass, as they separate the fields of
  // the goods record.
  for (const QChar c : line)
    if (c.unicode() < 0x20) {
      ui::ShowMessage(session::BadCharMessage(QStringLiteral("Товар")));
      return;
    }
  // Everything of the sale is converted before the goods are programmed.
  const auto code = session::CheckInteger(line.section(QLatin1Char(';'), 0, 0), std::numeric_limits<long long>::min(),
                                          std::numeric_limits<long long>::max(), QStringLiteral("Код товара"));
  if (!code) return;
  auto price = session::CheckNumber(Edit9->text(), QStringLiteral("Цена за ед."));
  if (!price) return;
  const auto quantity = session::CheckNumber(Edit10->text(), QStringLiteral("Кол-во"));
  if (!quantity) return;
  std::string marks;
  if (CheckBox1->isChecked()) {
    const QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    // Exactly six marks are built, each ended by a semicolon. Lines beyond the sixth are ignored
    // and missing ones count as empty, so two lines A and B give "A;B;;;;;" once the checks pass.
    for (int i = 0; i < 6; ++i) {
      const QString mark = i < lines.size() ? lines[i] : QString();
      if (!session::CheckParam(mark, QStringLiteral("Акцизы"))) return;
      marks += platform::ToCp1251(mark) + ';';
    }
  }

  // The sale refers to the goods only by code, so it is not tried when programming them failed.
  if (!ProgramGoods(password, sales::GoodsCommandFor(line, session::State().VersionNumber))) return;

  const int item = SelectedItem(ComboBox5);
  // The price turns negative when the button goes against the receipt's kind: a return under item
  // 2 or a sale under item 3. For 10.50, a return under item 2 becomes -10.50, while a return
  // under item 3 stays 10.50.
  if ((item == 2 && returnButton) || (item == 3 && !returnButton)) *price = -*price;
  int err = 0;
  const std::string defaultPassword = session::DefaultAccessPasswordCp1251();
  // With the excise box checked, the marks go along in their own command wrapper; otherwise the
  // wrapper that checks its numbers is used.
  qzlink::TReply* reply = CheckBox1->isChecked()
                              ? qzlink::SellExciseItem(defaultPassword, *code, *price, *quantity, marks, &err)
                              : qzlink::SellItemChecked(defaultPassword, *code, *price, *quantity, &err);
  // The register takes a negative price (the opposite line of a mixed receipt) in 64h;
  // only the checked wrapper refuses it, so such a line goes in the same format directly.
  if (reply == nullptr && err == qzlink::ErrNegativePrice && !CheckBox1->isChecked()) {
    // The wrapper's refusal is dealt with by the direct send, so its error must not be judged
    // together with the new reply.
    err = 0;
    // Quantity comes before price here, the reverse of the wrapper's arguments. A quantity of 2
    // and a price of -10.5 give "2.000;-10.50;" after the code.
    reply = qzlink::SendCommand(0x64, platform::FormatC("%s;%lld;%-#.3lf;%-#.2lf;", defaultPassword.c_str(),
                                                        static_cast<long long>(*code), *quantity, *price));
  }
  CheckReply(reply, err, QStringLiteral("Ошибка продажи"), QStringLiteral("Таймаут устройства! Ошибка продажи!"),
             err == qzlink::ErrNegativePrice ? QStringLiteral("Цена за ед.") : QStringLiteral("Кол-во"));
}

// Sends the record in Edit3 as it stands, with no semicolon added at the end. The caller must
// already have checked the text for control characters. It shows the code itself rather than
// through ShowResultCode, so Button16 is not enabled here.
bool TForm21::ProgramGoods(const std::string& password, int command) {
  // For these models nothing is sent and the sale simply goes on.
  if (session::State().IsRzqModel) return true;
  qzlink::TReply* reply = qzlink::SendCommand(command, password + ';' + platform::ToCp1251(Edit3->text()));
  if (!session::KeepReply(reply)) return false;
  Edit7->setText(session::ResultCodeText(*reply));
  return session::JudgeReplyFixed(*reply, QStringLiteral("Ошибка "));
}

// Two flags select one of four commands: `percent` also picks the input, Edit4 or Edit5, and
// `onItem` picks the item or the subtotal.
void TForm21::Discount(bool percent, bool onItem) {
  std::string password;
  if (!Password(password)) return;
  const auto value = percent ? session::CheckNumber(Edit4->text(), QStringLiteral("Скидка процентная"))
                             : session::CheckNumber(Edit5->text(), QStringLiteral("Скидка абсолютная"));
  if (!value) return;
  int err = 0;
  qzlink::TReply* reply = percent ? (onItem ? qzlink::ItemDiscountPercent(password, *value, &err)
                                            : qzlink::SubtotalDiscountPercent(password, *value, &err))
                                  : (onItem ? qzlink::ItemDiscountAbsolute(password, *value, &err)
                                            : qzlink::SubtotalDiscountAbsolute(password, *value, &err));
  CheckReply(reply, err, kDiscountFailure, kDiscountTimeout);
}

void TForm21::Button3Click() { Discount(true, true); }
void TForm21::Button4Click() { Discount(false, true); }
void TForm21::Button6Click() { Discount(true, false); }
void TForm21::Button7Click() { Discount(false, false); }

void TForm21::Button13Click() {
  std::string password;
  if (!Password(password)) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::PrintTotal(password, CheckBox2->isChecked() ? 1 : 0, &err);
  if (!CheckReply(reply, err, QStringLiteral("Ошибка печати итога"), QStringLiteral("Таймаут устройства! Ошибка печати итога!")))
    return;
  // The reply may carry no fields, and then the old total stays. The total shown can be clicked to
  // copy it into the payment amount, Edit8.
  if (reply->FieldCount > 0) Label5->setText(platform::FromCp1251(reply->Field(0)));
}

void TForm21::Label5Click() { Edit8->setText(Label5->text()); }

void TForm21::Button10Click() {
  std::string password;
  if (!Password(password) || !session::CheckParam(Edit2->text(), QStringLiteral("Comment for printing"))) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::PrintText(password, platform::ToCp1251(Edit2->text()), &err);
  CheckReply(reply, err, QStringLiteral("Ошибка печати комментария"),
             QStringLiteral("Таймаут устройства! Ошибка печати комментария!"));
}

// Payment by 67h.
void TForm21::Button8Click() {
  // The amount is read with '.' only; blanks and control characters around it are dropped.
  bool typeOk = false;
  bool amountOk = false;
  // An empty type box does not convert, so it ends in the message below instead of being taken as
  // type 0.
  const int type = ComboBox1->currentText().toInt(&typeOk);
  QString amountText = Edit8->text();
  while (!amountText.isEmpty() && amountText.front().unicode() <= 0x20) amountText.remove(0, 1);
  while (!amountText.isEmpty() && amountText.back().unicode() <= 0x20) amountText.chop(1);
  const double amount = QLocale::c().toDouble(amountText, &amountOk);
  if (!typeOk || !amountOk) {
    ui::ShowMessage(QStringLiteral("Ошибочный тип оплаты"));
    return;
  }
  // Type 0 always goes on to 67h. Other types go to the card payment when the register allows it,
  // and otherwise also use 67h. The trimmed text is passed on rather than the number, because the
  // card command carries the amount as typed.
  if (type != 0 && sales::CardPaymentPossible(session::State().VersionText, session::State().ElJournalMode)) {
    CardPayment(type, amountText);
    return;
  }
  std::string password;
  if (!Password(password)) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::MakePayment(password, type, amount, &err);
  CheckReply(reply, err, QStringLiteral("Ошибка оплаты чека"), QStringLiteral("Таймаут устройства! Ошибка оплаты чека!"),
             QStringLiteral("Номер типа оплаты"));
}

// CheckBox2 sets the same 0 or 1 option here as in Button13Click, so it affects both the total and
// the closing.
void TForm21::Button9Click() {
  std::string password;
  if (!Password(password)) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::CloseFiscalReceipt(password, CheckBox2->isChecked() ? 1 : 0, &err);
  CheckReply(reply, err, QStringLiteral("Ошибка закрытия чека"), QStringLiteral("Таймаут устройства! Ошибка закрыиия чека!"));
}

// Shared by void types 0, 1 and 2, which differ only in the number sent.
void TForm21::Void(int type) {
  std::string password;
  if (!Password(password)) return;
  int err = 0;
  CheckReply(qzlink::VoidOperation(password, type, &err), err, kVoidFailure, kVoidTimeout);
}

void TForm21::Button12Click() { Void(0); }
void TForm21::Button5Click() { Void(1); }
void TForm21::Button14Click() { Void(2); }

// Type 3 stays apart from Void because its reply is judged behind a heading by JudgeReply, not
// with the two fixed messages.
void TForm21::Button15Click() {
  std::string password;
  if (!Password(password)) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::VoidOperation(password, 3, &err);
  if (!session::KeepReply(reply, err)) return;
  ShowResultCode(*reply);
  session::JudgeReply(*reply, QStringLiteral("Ошибка аннулирования:\n  "));
}

void TForm21::Button16Click() { status::ShowLastReplyStatus(); }

void TForm21::Button24Click() {
  // The window may not have been created, and then the button does nothing.
  if (Form68 != nullptr) ui::ShowModal(Form68);
}

void TForm21::Button11Click() {
  // Button16 stays off after closing until ShowResultCode runs for a new reply.
  Button16->setEnabled(false);
  close();
}

void TForm21::ComboBox4Change() { Button17->setText(QStringLiteral("Штрих-код ") + ComboBox4->currentText()); }

// Prints the text of Edit11 as a barcode or, for type 6, as a QR code. All checks come before the
// single command, and the type is simply the position chosen in ComboBox4.
void TForm21::Button17Click() {
  bool heightOk = false;
  // Only whether the text converts matters; the number is dropped and the text itself is sent. The
  // check also applies to type 6, although its command carries no height.
  Edit14->text().toInt(&heightOk);
  if (!heightOk || !session::IsSafeParam(Edit14->text())) {
    ui::ShowMessage(QStringLiteral("Некорректно указана высота штрих-кода! Ошибка!"));
    return;
  }
  const int type = ComboBox4->currentIndex();
  const QString text = Edit11->text();
  // The limit holds for type 1 only: 12 characters pass and 13 are refused.
  if (text.size() > 12 && type == 1) {
    ui::ShowMessage(QStringLiteral("Длина штрих-кода больше 12 символов! Ошибка!"));
    return;
  }
  if (text.size() > 58 && type == 6) {
    ui::ShowMessage(QStringLiteral("Длина QR-кода больше 58 символов! Ошибка!"));
    return;
  }
  std::string password;
  if (!Password(password)) return;
  for (const QChar c : text)
    if (c.unicode() < 0x20) {
      ui::ShowMessage(session::BadCharMessage(QStringLiteral("Штрих-код")));
      return;
    }
  // Converted after the length checks, which count the characters as typed.
  const std::string barcode = sales::BarcodeText(text);
  // The QR command leaves its second field empty. The other one sends password, height, the
  // ComboBox3 text, type, a 0 or 1 from CheckBox5, then the barcode. With height 50, type 1 and
  // the box checked, the type and flag go as "1;1;".
  qzlink::TReply* reply =
      type == 6 ? qzlink::SendCommand(0xE4, password + ";;" + barcode + ';')
                : qzlink::SendCommand(0x71, password + ';' + platform::ToCp1251(Edit14->text()) + ';' +
                                                platform::ToCp1251(ComboBox3->currentText()) + ';' +
                                                std::to_string(type) + ';' + (CheckBox5->isChecked() ? "1;" : "0;") +
                                                barcode + ';');
  if (!session::KeepReply(reply)) return;
  Edit7->setText(session::ResultCodeText(*reply));
  session::JudgeReply(*reply, QStringLiteral("Ошибка печати штрих-кода:\n  "));
}

// Sends the same Edit2 text that Button10Click prints to the display, with the default password.
// The reply's code is shown but not judged, so a refusal code appears only in Edit7.
void TForm21::Button18Click() {
  if (!session::CheckParam(Edit2->text(), QStringLiteral("Comment for printing"))) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::DisplayText(session::DefaultAccessPasswordCp1251(),
                                              platform::ToCp1251(Edit2->text()), ComboBox2->currentIndex(), 0, &err);
  if (!session::KeepReply(reply, err)) return;
  Edit7->setText(session::ResultCodeText(*reply));
}

// Like Discount, but for one tax group. The value and group fields go in pairs: Edit4 with Edit6
// for a percentage, Edit5 with Edit15 for an absolute amount.
void TForm21::TaxGroupDiscount(bool percent) {
  std::string password;
  if (!Password(password)) return;
  const auto value = percent ? session::CheckNumber(Edit4->text(), QStringLiteral("Скидка процентная"))
                             : session::CheckNumber(Edit5->text(), QStringLiteral("Скидка абсолютная"));
  if (!value) return;
  const auto group = session::CheckInteger(percent ? Edit6->text() : Edit15->text(), std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max(), QStringLiteral("Номер налоговой группы"));
  if (!group) return;
  int err = 0;
  const int taxGroup = static_cast<int>(*group);
  qzlink::TReply* reply = percent ? qzlink::TaxGroupDiscountPercent(password, *value, taxGroup, &err)
                                  : qzlink::TaxGroupDiscountAbsolute(password, *value, taxGroup, &err);
  CheckReply(reply, err, kDiscountFailure, kDiscountTimeout);
}

void TForm21::Button19Click() { TaxGroupDiscount(true); }
void TForm21::Button20Click() { TaxGroupDiscount(false); }

// Sells the goods to the recipient numbered in Edit16; FormActivate shows the button only for the
// model it tests for. As in Button2Click, all inputs are checked before the goods are programmed,
// but the price sign never changes with the receipt's kind.
void TForm21::Button22Click() {
  if (Edit3->text().isEmpty()) {
    ui::ShowMessage(QStringLiteral("Не выбран товар!"));
    return;
  }
  std::string password;
  if (!Password(password)) return;
  for (const QChar c : Edit3->text())
    if (c.unicode() < 0x20) {
      ui::ShowMessage(session::BadCharMessage(QStringLiteral("Товар")));
      return;
    }
  // Everything of the sale is converted before the goods are programmed.
  const auto code = session::CheckInteger(Edit3->text().section(QLatin1Char(';'), 0, 0),
                                          std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(),
                                          QStringLiteral("Код товара"));
  if (!code) return;
  const auto price = session::CheckNumber(Edit9->text(), QStringLiteral("Цена за ед."));
  if (!price) return;
  const auto quantity = session::CheckNumber(Edit10->text(), QStringLiteral("Кол-во"));
  if (!quantity) return;
  const auto recipient = session::CheckInteger(Edit16->text(), std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max(), QStringLiteral("Номер получателя ДОЛМ"));
  if (!recipient) return;
  // Always 24h here, whatever the number of fields in the record or the caption of Button2.
  if (!ProgramGoods(password, 0x24)) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::SellItemForRecipient(session::DefaultAccessPasswordCp1251(), *code, *price, *quantity,
                                                       static_cast<int>(*recipient), &err);
  // A negative price is reported as a bad price field; unlike Button2Click, there is no second,
  // direct send.
  CheckReply(reply, err, QStringLiteral("Ошибка продажи  DOLM"), QStringLiteral("Таймаут устройства! Ошибка продажи DOLM!"),
             err == qzlink::ErrNegativePrice ? QStringLiteral("Цена за ед.") : QStringLiteral("Кол-во"));
}

#include "moc_receipt_window.cpp"
