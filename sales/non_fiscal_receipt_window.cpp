// Non-fiscal receipt window: 60h, one 61h per memo line (empty lines too), 65h.
#include "sales/non_fiscal_receipt_window.h"

#include <QKeyEvent>
#include <QTextDocument>

#include "link/frame.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "status/window_flags.h"
#include "ui/presenter.h"

TForm8* Form8 = nullptr;

namespace {

// Shows the reason alone, as this window does for every command.
bool Good(qzlink::TReply* reply, int err) { return session::AcceptReply(reply, err, QString()); }

}  // namespace

TForm8::TForm8(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form8"));
  setWindowFlags(status::kToolWindowFlags);
  Edit1->setText(session::DefaultAccessPassword());
  Memo1->installEventFilter(this);
  connect(Button2, &QPushButton::clicked, this, &TForm8::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm8::Button1Click);
}

bool TForm8::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1 && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.size() == 1) Memo1KeyPress(text.at(0));
  }
  return ui::Form::eventFilter(watched, event);
}

void TForm8::Memo1KeyPress(QChar key) {
  if (key != QLatin1Char(';')) return;
  ui::MessageBox(QStringLiteral("; - недопустимый символ, \n   будет удален при печати чека!"),
                 QStringLiteral("Ввод текста"), ui::Buttons::Ok);
  Memo1->document()->clearUndoRedoStacks();
}

void TForm8::Button2Click() {
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return;
  const std::string password = platform::ToCp1251(Edit1->text());
  // Every line is checked before the receipt is opened: what cannot go into one 61h
  // frame would leave the receipt half printed.
  std::vector<std::string> lines;
  // The memo's lines as the engineer sees them: a final line end opens no line of its own.
  QString text = Memo1->toPlainText();
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  const QStringList memo = text.split(QLatin1Char('\n'));
  const int count = Memo1->toPlainText().isEmpty() ? 0 : static_cast<int>(memo.size());
  for (int i = 0; i < count; ++i) {
    std::string line = platform::ToCp1251(memo[i]);
    std::erase(line, ';');
    const std::size_t room = qzlink::kMaxRequestData - password.size() - 2;
    if (line.size() > room) {
      ui::ShowMessage(QStringLiteral("Строка ") + QString::number(i + 1) +
                      QStringLiteral(" не помещается в команду печати: не более ") + QString::number(room) +
                      QStringLiteral(" символов!"));
      return;
    }
    for (const char c : line) {
      if (static_cast<unsigned char>(c) < 0x20) {
        ui::ShowMessage(QStringLiteral("Строка ") + QString::number(i + 1) +
                        QStringLiteral(" содержит управляющий символ!"));
        return;
      }
    }
    lines.push_back(std::move(line));
  }
  int err = 0;
  if (!Good(qzlink::OpenNonFiscalReceipt(password, &err), err)) return;
  for (const std::string& line : lines)
    if (!Good(qzlink::PrintText(password, line, &err), err)) break;
  // The receipt opened above is closed also after a refused line, so it is not left open.
  Good(qzlink::CloseNonFiscalReceipt(password, &err), err);
}

void TForm8::Button1Click() { close(); }

#include "moc_non_fiscal_receipt_window.cpp"
