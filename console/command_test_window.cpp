// The command test window: sends any command code with a typed command line after the
// shared password and shows the reply's result code, data and status bytes as they came.
#include "console/command_test_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

#include "session/access_password.h"
#include "session/config_keys.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "link/link.h"
#include "link/reply.h"
#include "platform/cp1251.h"
#include "platform/profile.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"
#include "ui/edit_start.h"
#include "ui/presenter.h"

TForm14* Form14 = nullptr;

TForm14::TForm14(QWidget* parent) : ui::Form(parent), StatusPanel0(new QLabel) {
  setupUi(this);
  setObjectName(QStringLiteral("Form14"));
  setWindowFlags(status::kToolWindowFlags);
  StatusBar1->addWidget(StatusPanel0, 1);
  slots_ = {{{Edit6, Edit1, Button1, Edit3, Edit2, Edit4, SpeedButton2},
             {Edit12, Edit7, Button3, Edit9, Edit8, Edit10, SpeedButton5},
             {Edit18, Edit13, Button4, Edit15, Edit14, Edit16, SpeedButton3},
             {Edit24, Edit19, Button5, Edit21, Edit20, Edit22, SpeedButton1}}};
  // The status field holds six bytes as "XX XX XX XX XX XX".
  for (const Slot& slot : slots_) {
    const int text = slot.status->fontMetrics().horizontalAdvance(QStringLiteral("DD DD DD DD DD DD"));
    slot.status->setMinimumWidth(text + 2 * slot.status->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 6);
  }
  // A reply, a result code as it came and a command line kept in the configuration can be
  // wider than their edits.
  for (const Slot& slot : slots_)
    for (QLineEdit* edit : {slot.line, slot.result, slot.data}) ui::ShowTextFromStart(edit);
  Edit5->setText(session::DefaultAccessPassword());
  ConnectHandlers();
}

void TForm14::ConnectHandlers() {
  connect(Button1, &QPushButton::clicked, this, &TForm14::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm14::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm14::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm14::Button5Click);
  for (const Slot& slot : slots_) {
    connect(slot.query, &QToolButton::clicked, this, &TForm14::SpeedButton2Click);
    slot.line->installEventFilter(this);
  }
  connect(Button6, &QPushButton::clicked, this, &TForm14::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TForm14::Button7Click);
  connect(Button8, &QPushButton::clicked, this, &TForm14::Button8Click);
  connect(Button2, &QPushButton::clicked, this, &TForm14::Button2Click);
}

bool TForm14::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    bool handled = false;
    if (watched == Edit1) handled = Edit1KeyDown(key);
    else if (watched == Edit7) handled = Edit7KeyDown(key);
    else if (watched == Edit13) handled = Edit13KeyDown(key);
    else if (watched == Edit19) handled = Edit19KeyDown(key);
    if (handled) return true;
  }
  return ui::Form::eventFilter(watched, event);
}

bool TForm14::KeyDownInLine(int index, int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  ExecuteSlot(index);
  return true;
}

void TForm14::ClearReply(const Slot& slot) {
  slot.result->clear();
  slot.data->clear();
  slot.status->clear();
}

void TForm14::ExecuteSlot(int index) {
  const Slot& slot = slots_[index];
  const console::CodeCheck code = console::ParseCommandCode(slot.code->text());
  if (code.result == console::CodeCheck::WrongLength) {
    ui::ShowMessage(console::WrongCodeLengthMessage());
    return;
  }
  ClearReply(slot);
  if (code.result != console::CodeCheck::Ok) {
    ui::ShowMessage(console::InvalidCodeMessage());
    return;
  }
  if (!session::CheckParam(Edit5->text(), QStringLiteral("Пароль"))) return;
  const console::DataText text = console::BuildDataText(code.code, platform::ToCp1251(Edit5->text()),
                                                        platform::ToCp1251(slot.line->text()));
  if (const QString refusal = console::DataTextRefusal(text); !refusal.isEmpty()) {
    ui::ShowMessage(refusal);
    return;
  }
  // The password is the window's edit, filled with the default one: an empty edit is refused
  // while the kept default cannot be opened.
  qzlink::TReply* reply = qzlink::SendCommand(code.code, text.data);
  if (!session::KeepReply(reply)) {
    // Refused, or the link aborted the exchange: there is no reply to show or to look into.
    slot.query->setEnabled(false);
    return;
  }
  ShowReply(slot, *reply);
}

void TForm14::ShowReply(const Slot& slot, const qzlink::TReply& reply) {
  if (!session::ReplyCarriesData(reply)) {
    // No fresh, sound reply: the fault instead of a result code that is not this reply's.
    slot.data->setText(session::ReplyReason(reply));
  } else {
    slot.result->setText(platform::FromCp1251(reply.ErrorCode));
    slot.data->setText(platform::FromCp1251(reply.Data));
  }
  slot.status->setText(console::StatusBytesText(reply.StatusBytes));
  slot.query->setEnabled(true);
}

void TForm14::SpeedButton2Click() { status::ShowStatusBytesForm(); }

void TForm14::Button6Click() {
  for (const Slot& slot : slots_) {
    slot.query->setEnabled(false);
    slot.code->clear();
    slot.line->clear();
    ClearReply(slot);
  }
  Edit6->setFocus();
}

void TForm14::Button7Click() {
  const platform::ProfileReportScope oneMessage;
  const QString ini = session::ConfigPath();
  for (int i = 0; i < kSlotCount; ++i) {
    session::WriteKeyKeepingLonger(ini, session::cfg::CodeKeys[i], slots_[i].code->text());
    session::WriteKeyKeepingLonger(ini, session::cfg::ParamsKeys[i], slots_[i].line->text());
  }
}

void TForm14::Button8Click() { RestoreSlots(session::ConfigPath()); }

void TForm14::RestoreSlots(const QString& iniPath) {
  for (int i = 0; i < kSlotCount; ++i) {
    slots_[i].code->setText(session::ReadKey(iniPath, session::cfg::CodeKeys[i]));
    slots_[i].line->setText(session::ReadKey(iniPath, session::cfg::ParamsKeys[i]));
  }
}

void TForm14::LoadFromConfig(const QString& iniPath) {
  ApplySlotCount(session::ReadIntText(iniPath, session::cfg::NumCmd));
  RestoreSlots(iniPath);
}

void TForm14::ApplySlotCount(int count) {
  const std::optional<int> outer = console::HeightForSlotCount(count);
  if (!outer) return;
  const int frame = frameGeometry().height() - geometry().height();
  resize(width(), *outer - frame);
}

void TForm14::Button2Click() { close(); }

void TForm14::FormActivate() {
  for (const Slot& slot : slots_) {
    slot.query->setEnabled(false);
    ClearReply(slot);
  }
  Edit1->setFocus();
}

#include "moc_command_test_window.cpp"
