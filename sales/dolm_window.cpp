// ДОЛМ window: payment recipients and additional daily reports.
#include "sales/dolm_window.h"

#include "link/link.h"
#include "platform/cp1251.h"
#include "sales/acquiring_texts.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "ui/presenter.h"

TForm58* Form58 = nullptr;

namespace {

// Field limits in bytes: the longest recipient text (password, code, type and four
// texts, seven separators) stays within one request frame's data.
constexpr int kPasswordBytes = 20;
// At the limits the report text is 20 + 3 * 10 + 4 separators = 54 bytes, well below the recipient
// text.
constexpr int kNumberBytes = 10;
// At the limits the recipient text is 20 + 2 * 10 + 4 * 40 + 7 separators = 207 bytes. Each byte
// added here adds four to that sum, so compare a new value with the frame's data limit.
constexpr int kRecipientTextBytes = 40;

}  // namespace

TForm58::TForm58(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form58"));
  // CustomizeWindowHint turns off the default title bar hints, so only the listed ones apply; a
  // maximize button is not among them.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  Edit9->setText(session::DefaultAccessPassword());
  connect(Button2, &QPushButton::clicked, this, &TForm58::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm58::Button3Click);
  connect(Button1, &QPushButton::clicked, this, &TForm58::Button1Click);
}

// The fields go out in the order of the vector, so the caller's list fixes the layout of the
// command. The first bad field ends the walk, and the text built so far is discarded.
std::optional<std::string> TForm58::DataText(const std::vector<Field>& fields) {
  std::string data;
  for (const Field& field : fields) {
    if (!session::CheckParam(field.edit->text(), field.name) ||
        !session::CheckParamLength(field.edit->text(), field.maxBytes, field.name))
      return std::nullopt;
    // The separator follows the last field too: "30" and "1" become "30;1;".
    data += platform::ToCp1251(field.edit->text()) + ';';
  }
  return data;
}

void TForm58::Button2Click() {
  const QString password = sales::FieldName(Label15);
  const std::optional<std::string> data =
      DataText({{Edit9, password, kPasswordBytes},
                {Edit1, sales::FieldName(Label1), kNumberBytes},
                {Edit2, sales::FieldName(Label2), kNumberBytes},
                {Edit3, sales::FieldName(Label3), kRecipientTextBytes},
                {Edit4, sales::FieldName(Label4), kRecipientTextBytes},
                {Edit5, sales::FieldName(Label5), kRecipientTextBytes},
                {Edit6, sales::FieldName(Label6), kRecipientTextBytes}});
  if (!data) return;
  // A rejected reply returns here, so the success message appears only after AcceptReply has
  // returned true.
  if (!session::AcceptReply(qzlink::SendCommand(0x5A, *data),
                            QStringLiteral("Ошибка установки параметров получателей:\n  ")))
    return;
  ui::ShowMessage(QStringLiteral("Успешно! Параметры установлены!"));
}

void TForm58::Button3Click() {
  // Edit and label numbers do not run in step here: Edit10 is named by Label9.
  const std::optional<std::string> data = DataText({{Edit9, sales::FieldName(Label15), kPasswordBytes},
                                                    {Edit7, sales::FieldName(Label7), kNumberBytes},
                                                    {Edit8, Label8->text(), kNumberBytes},
                                                    {Edit10, Label9->text(), kNumberBytes}});
  if (!data) return;
  if (!session::AcceptReply(qzlink::SendCommand(0xA6, *data),
                            QStringLiteral("Ошибка печати дополнительных отчетов\n  ")))
    return;
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm58::Button1Click() { close(); }

#include "moc_dolm_window.cpp"
