// Receipt copy window: 60h, A5h with the typed numbers, 65h.
#include "sales/receipt_copy_window.h"

#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/window_flags.h"

TForm41* Form41 = nullptr;

namespace {

// The headings begin with Џ (8Fh), as the register's software has always shown them.
const QString kHeading = QStringLiteral("Џечать копии чека :\n  ");
const QString kCopyHeading = QStringLiteral("Џечать копии чека:\n  ");

}  // namespace

TForm41::TForm41(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit3);
  setObjectName(QStringLiteral("Form41"));
  setWindowFlags(status::kToolWindowFlags);
  Edit1->setText(session::DefaultAccessPassword());
  connect(Button2, &QPushButton::clicked, this, &TForm41::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm41::Button1Click);
}

bool TForm41::Judge(qzlink::TReply* reply, int err, const QString& heading) {
  if (!session::KeepReply(reply, err)) return false;
  Edit3->setText(session::ResultCodeText(*reply));
  return session::JudgeReply(*reply, heading);
}

void TForm41::Button2Click() {
  // The numbers are checked before the receipt is opened.
  const auto first = session::CheckInteger(Edit2->text(), INT32_MIN, INT32_MAX, QStringLiteral("Первый сквозной номер чека"));
  if (!first) return;
  const auto last = session::CheckInteger(Edit4->text(), INT32_MIN, INT32_MAX, QStringLiteral("Последний сквозной номер чека"));
  if (!last || !session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return;
  const std::string password = session::DefaultAccessPasswordCp1251();
  int err = 0;
  if (!Judge(qzlink::OpenNonFiscalReceipt(password, &err), err, kHeading)) return;
  const bool copied = Judge(qzlink::PrintReceiptCopies(platform::ToCp1251(Edit1->text()), static_cast<int>(*first),
                                                     static_cast<int>(*last), &err),
                            err, kCopyHeading);
  // The receipt opened above is closed whatever the copy did; after a refused copy the
  // code field keeps the copy's code unless the closing fails too.
  qzlink::TReply* closed = qzlink::CloseNonFiscalReceipt(password, &err);
  if (copied) {
    Judge(closed, err, kHeading);
  } else if (session::KeepReply(closed, err) && !session::ReplyIsGood(*closed)) {
    Judge(closed, err, kHeading);
  }
}

void TForm41::Button1Click() { close(); }

#include "moc_receipt_copy_window.cpp"
