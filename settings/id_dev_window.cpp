// ID_DEV window: 4Bh writes the ID_DEV; 4Ch reads it from the fiscal memory, 4Dh from
// the card, shown in decimal and as eight or more hexadecimal digits.
#include "settings/id_dev_window.h"

#include <limits>

#include "link/link.h"
#include "link/reply.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "settings/fiscal_edits.h"
#include "status/window_flags.h"
#include "ui/edit_start.h"
#include "ui/presenter.h"
#include "ui/radio_group.h"

// Writes and reads one device value, each click making one exchange whose data is
// semicolon-terminated fields with the password from Edit6 first. Writing adds the text of Edit1;
// reading puts reply field 0 into Edit1 and its hexadecimal form into Label3. Each handler stops
// at the first check that fails, so the success message means that every step before it passed.
TForm50* Form50 = nullptr;

namespace {

const QString kHexCaption = QStringLiteral("Значение ID_DEV (Hex): ");
constexpr int kCardItem = 1;  // "Из карточки"

}  // namespace

TForm50::TForm50(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  ui::ShowTextFromStart(Edit1);  // the field read is shown whole, whatever its length
  setObjectName(QStringLiteral("Form50"));
  setWindowFlags(status::kToolWindowFlags);
  Edit6->setText(session::DefaultAccessPassword());
  connect(Button2, &QPushButton::clicked, this, &TForm50::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm50::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm50::Button3Click);
}

void TForm50::Button2Click() {
  if (Edit1->text().isEmpty()) {
    ui::ShowMessage(QStringLiteral("Не введён ID_DEV. Ошибка!"));
    return;
  }
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Значение ID_DEV")) ||
      !session::CheckParam(Edit6->text(), settings::kPasswordField))
    return;
  const std::string data = platform::ToCp1251(Edit6->text()) + ";" + platform::ToCp1251(Edit1->text()) + ";";
  qzlink::TReply* reply = qzlink::SendCommand(0x4B, data);
  if (!session::AcceptReply(reply, QStringLiteral("Проверка состояния регистратора:\n  "))) return;
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm50::Button1Click() {
  if (!session::CheckParam(Edit6->text(), settings::kPasswordField)) return;
  const std::string data = platform::ToCp1251(Edit6->text()) + ";";
  // The old value and digits go before the exchange, so a failed read leaves no earlier result
  // that could pass for a new one. The repaint shows the emptied fields without waiting for the
  // handler to return.
  Edit1->clear();
  Label3->setText(kHexCaption);
  repaint();
  platform::CurrentClock().Sleep(500);
  // Any selection other than item 1, including none, reads from the fiscal memory.
  qzlink::TReply* reply = qzlink::SendCommand(ui::ItemIndex(RadioGroup1) == kCardItem ? 0x4D : 0x4C, data);
  // This test comes before the first dereference of reply. The time-out is then tested ahead of
  // the general verdict so that it gets its own message.
  if (!session::KeepReply(reply)) return;
  if (reply->Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(QStringLiteral("Ошибка выполнения команды. Таймаут"));
    return;
  }
  if (!session::ReplyIsGood(*reply)) {
    ui::ShowMessage(QStringLiteral("Чтение ID_DEV, код ошибки:\n  ") + session::ResultCodeText(*reply));
    return;
  }
  const QString field = platform::FromCp1251(reply->Field(0));
  // The field is shown before it is parsed, so a value refused below stays visible in Edit1 while
  // Label3 holds only its caption.
  settings::SetWholeText(Edit1, field);
  const std::optional<long long> value = settings::DecimalField(reply->Field(0));
  // The range is that of a signed 32-bit number, so 4294967295 is refused although it would fit
  // eight digits.
  if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max()) {
    ui::ShowMessage(QStringLiteral("Чтение ID_DEV: значение \"") + field +
                    QStringLiteral("\" не является 32-разрядным целым числом!"));
    return;
  }
  // The cast keeps the bit pattern of a negative value: -1 shows as FFFFFFFF, and 255 as 000000FF.
  Label3->setText(kHexCaption + QString::fromStdString(platform::FormatC("%08X", static_cast<uint32_t>(*value))));
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm50::Button3Click() { close(); }

#include "moc_id_dev_window.cpp"
