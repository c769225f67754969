// The script runner window: recent files, the run, Continue and Step through the
// interpreter, and the monitor panel that sends single commands.
#include "console/script_runner_window.h"

#include <QKeyEvent>
#include <QListWidget>

#include "console/command_line.h"
#include "console/monitor_text.h"
#include "console/recent_files.h"
#include "console/script_delay.h"
#include "console/script_messages.h"
#include "console/variables_window.h"
#include "link/link.h"
#include "link/reply.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "session/access_password.h"
#include "session/config_keys.h"
#include "session/input_check.h"
#include "session/main_services.h"
#include "session/reply_judge.h"
#include "session/session_state.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"
#include "ui/edit_start.h"
#include "ui/presenter.h"

// Null until a window is created and assigned; the constructor does not set it.
TForm28* Form28 = nullptr;

namespace {

// Both lengths count characters and are used only by ApplyEnableRule to decide whether a command
// can be sent by button.
constexpr int kCodeLength = 2;
constexpr int kPasswordLength = 6;

QString OpenDialogFilter() { return QStringLiteral("Текстовые файлы (*.txt *.TXT);;Все (*)"); }

}  // namespace

// The initial texts are set before ConnectHandlers, so filling Edit2 does not run Edit2Change on a
// half-built window. Button2 and Button3 stay disabled until FormActivate.
TForm28::TForm28(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form28"));
  setWindowFlags(status::kToolWindowFlags);
  setActivateOnFocusReturn(true);
  Edit2->setText(session::DefaultAccessPassword());
  Edit2->setEchoMode(QLineEdit::Password);
  // The value is the character code of the mask sign, 42 being an asterisk.
  Edit2->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  ui::ShowTextFromStart(Edit3);  // a script line's data text
  Button2->setEnabled(false);
  Button3->setEnabled(false);
  ConnectHandlers();
}

void TForm28::ConnectHandlers() {
  connect(Button1, &QPushButton::clicked, this, &TForm28::Button1Click);
  connect(Button5, &QPushButton::clicked, this, &TForm28::Button5Click);
  // The activated signal comes only from a choice by the user, so setting the index in code does
  // not count as choosing a file; choosing the same entry again does.
  connect(ComboBox1, &QComboBox::activated, this, &TForm28::ComboBox1Change);
  connect(Button7, &QPushButton::clicked, this, &TForm28::Button7Click);
  connect(Button6, &QPushButton::clicked, this, &TForm28::D);
  connect(Button8, &QPushButton::clicked, this, &TForm28::Button8Click);
  connect(Button11, &QPushButton::clicked, this, &TForm28::Button11Click);
  connect(Button10, &QPushButton::clicked, this, &TForm28::Button10Click);
  connect(Edit1, &QLineEdit::textChanged, this, &TForm28::Edit1Change);
  connect(Edit2, &QLineEdit::textChanged, this, &TForm28::Edit2Change);
  connect(Button2, &QPushButton::clicked, this, &TForm28::Button2Click);
  connect(Button9, &QPushButton::clicked, this, &TForm28::Button9Click);
  connect(Button3, &QPushButton::clicked, this, &TForm28::Button3Click);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm28::ListBox1DblClick);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm28::SpeedButton1Click);
  connect(Button4, &QPushButton::clicked, this, &TForm28::Button4Click);
  Edit1->installEventFilter(this);
  Edit3->installEventFilter(this);
}

// Sees the keys of Edit1 and Edit3 before the edits do. Returning true swallows the key;
// everything else must go on to the base class, or the edits would stop receiving their events.
bool TForm28::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == Edit1 && Edit1KeyDown(key)) return true;
    if (watched == Edit3 && Edit3KeyDown(key)) return true;
  }
  return ui::Form::eventFilter(watched, event);
}

// ---- Script controls ----

void TForm28::FormActivate() {
  platform::ForceCNumericLocale();
  GroupBox2->setEnabled(true);
  Edit1->setFocus();
  Button2->setEnabled(true);
  Button3->setEnabled(true);
  // A run going on keeps its stop request, its file and its disabled start controls.
  const bool busy = interp_.Busy();
  if (!busy) {
    Button5->setEnabled(true);
    interp_.ClearStopRequest();
  }
  const QString ini = session::ConfigPath();
  recentCount_ = console::ReadRecentCount(ini);
  FillRecentBox(console::ListedNames(console::ReadRecentKeys(ini, recentCount_)));
}

// Refilling drops the box's selection, so the current script is looked up again afterwards.
// Updates are held back meanwhile so that the half-filled list is not painted.
void TForm28::FillRecentBox(const QStringList& names) {
  const QSignalBlocker block(ComboBox1);
  ComboBox1->setUpdatesEnabled(false);
  ComboBox1->clear();
  ComboBox1->addItems(names);
  SelectScriptEntry();
  ComboBox1->setUpdatesEnabled(true);
}

void TForm28::SelectScriptEntry() {
  const QSignalBlocker block(ComboBox1);
  // The index is -1 both with no script chosen and with one that is not in the list; in the second
  // case the box shows no entry and the tooltip alone still names the file.
  const int index = scriptFileName_.isEmpty() ? -1 : ComboBox1->findText(scriptFileName_, Qt::MatchExactly | Qt::MatchCaseSensitive);
  ComboBox1->setCurrentIndex(index);
  ComboBox1->setToolTip(index >= 0 ? ComboBox1->currentText() : scriptFileName_);
}

void TForm28::Button1Click() { close(); }

// The box's entries are collected before the list is rewritten, because the new order is worked
// out from them. When there are no new keys to write, or the dialog was cancelled, only the
// selection is put back to the current script.
void TForm28::Button5Click() {
  if (interp_.Busy()) return;
  const QString chosen = ui::OpenFileName(QStringLiteral("Открыть файл"), OpenDialogFilter(), QString());
  if (!chosen.isEmpty()) {
    QStringList entries;
    for (int i = 0; i < ComboBox1->count(); ++i) entries.append(ComboBox1->itemText(i));
    ScriptFileChosen(chosen);
    if (const auto keys = console::RecentKeysAfterOpen(entries, recentCount_, chosen)) {
      console::WriteRecentKeys(session::ConfigPath(), *keys);
      FillRecentBox(console::ListedNames(*keys));
      return;
    }
  }
  SelectScriptEntry();
}

void TForm28::ComboBox1Change(int index) {
  if (interp_.Busy() || index < 0) return;
  ScriptFileChosen(ComboBox1->itemText(index));
  ComboBox1->setToolTip(scriptFileName_);
}

// Line number 0 makes the next Continue or Step begin with the first line of the new file.
// ClearVariables refuses during a run, but both callers have already returned in that case.
void TForm28::ScriptFileChosen(const QString& name) {
  scriptFileName_ = name;
  Edit4->setText(QStringLiteral("0"));
  interp_.ClearVariables();
}

// Only sets a flag. The click gets here while the run pumps window messages, and the interpreter
// ends the run when it next looks at the flag.
void TForm28::Button7Click() { interp_.RequestStop(); }

void TForm28::SetStartControlsEnabled(bool enabled) {
  for (QWidget* w : {static_cast<QWidget*>(Button5), static_cast<QWidget*>(Button6),
                     static_cast<QWidget*>(Button8), static_cast<QWidget*>(Button11),
                     static_cast<QWidget*>(ComboBox1)})
    w->setEnabled(enabled);
  // The stop button is left enabled in both states, since it is the one control a run needs.
  Button7->setEnabled(true);
}

// Wraps the three ways of starting a script. The call lasts until the script has ended, but window
// messages are handled meanwhile, so a second start could arrive from inside the first; the Busy
// test turns it away before it can touch the controls.
template <typename Fn>
void TForm28::RunScript(Fn fn) {
  if (interp_.Busy()) return;
  platform::ForceCNumericLocale();
  SetStartControlsEnabled(false);
  fn();
  SetStartControlsEnabled(true);
}

void TForm28::D() {
  RunScript([this] { interp_.Run(scriptFileName_); });
}

void TForm28::Button8Click() {
  RunScript([this] {
    if (const auto from = interp_.LineNumberFrom(Edit4->text())) interp_.Continue(scriptFileName_, *from);
  });
}

void TForm28::Button11Click() {
  RunScript([this] {
    // The interpreter writes the number of the line it read back to Edit4, so repeated clicks walk
    // through the script one line at a time.
    if (const auto from = interp_.LineNumberFrom(Edit4->text())) interp_.Step(scriptFileName_, *from);
  });
}

void TForm28::Button10Click() {
  // The variables outlive the run that declared them, so their count is still right after it has
  // ended, until another file is chosen.
  Form40->NumberRows(static_cast<int>(interp_.Variables().size()));
  // A window of the runner's own, so that the runner's modal showing leaves it usable.
  if (Form40->parentWidget() != this) Form40->setParent(this, Form40->windowFlags());
  // Has to follow the change of parent, because setParent hides the widget.
  Form40->show();
  Form40->raise();
}

// ---- The monitor panel ----

bool TForm28::ApplyEnableRule() {
  // Checks lengths only: two characters that are no valid code still enable the button, and the
  // code itself is judged in Edit1Change and SendFromPanel.
  const bool holds = Edit1->text().size() == kCodeLength && Edit2->text().size() == kPasswordLength;
  Button2->setEnabled(holds);
  return holds;
}

void TForm28::Edit1Change() {
  // No complaint about the code until both fields are full, so that typing the first character
  // does not raise a message.
  if (!ApplyEnableRule()) return;
  if (console::ParseCommandCode(Edit1->text()).result == console::CodeCheck::InvalidDigit &&
      Edit1->text() != QStringLiteral("00"))
    ui::ShowMessage(console::monitor::InvalidCodeMessage());
}

void TForm28::Edit2Change() { ApplyEnableRule(); }

// Enter in the code field moves on to the data field, where Enter sends, so a command can be
// entered from the keyboard alone. Key_Enter is the key of the numeric pad.
bool TForm28::Edit1KeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  Edit3->setFocus();
  return true;
}

bool TForm28::Edit3KeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  SendFromPanel(false);
  return true;
}

void TForm28::Button2Click() { SendFromPanel(true); }

// Checks the code, the password and the built data in turn, and the first that fails ends the
// method before anything is sent. The button and the Enter key share this path but differ in the
// bar-code rule, the form of the monitor lines and the status field.
void TForm28::SendFromPanel(bool fromButton) {
  const console::CodeCheck code = console::ParseCommandCode(Edit1->text());
  if (code.result != console::CodeCheck::Ok) {
    ui::ShowMessage(console::monitor::InvalidCodeMessage());
    return;
  }
  if (!session::CheckParam(Edit2->text(), QStringLiteral("Пароль"))) return;
  // Only "Выполнить" applies the bar-code rule; Enter sends the data as typed.
  const int ruleCode = fromButton ? code.code : 0;
  // The fields are converted to CP1251 first, where a character takes one byte, so the data is
  // built from the bytes that go to the link and not from Unicode text.
  const console::DataText text =
      console::BuildDataText(ruleCode, platform::ToCp1251(Edit2->text()), platform::ToCp1251(Edit3->text()));
  if (const QString refusal = console::DataTextRefusal(text); !refusal.isEmpty()) {
    ui::ShowMessage(refusal);
    return;
  }
  // The password edit starts with the default one: an empty edit is refused while the kept
  // default cannot be opened (a script line, with its own password field, goes as written).
  qzlink::TReply* reply = qzlink::SendCommand(code.code, text.data);
  // KeepReply comes first, and when it gives false the method ends without the timeout message of
  // ReplyArrived.
  if (!session::KeepReply(reply) || !ReplyArrived(reply)) return;
  // The check box silences the monitor only; the result field below is still updated.
  if (!CheckBox2->isChecked())
    AddLines(fromButton ? console::monitor::ShortFormLines(Edit1->text(), *reply)
                        : console::monitor::WholeFormLines(*reply));
  Edit5->setText(console::monitor::ResultCodeText(*reply));
  // After a send by Enter the status field keeps its earlier text.
  if (fromButton) Edit6->setText(console::monitor::StatusText(reply->StatusBytes));
}

// The null test must stay first, as the flags are read through the pointer. A missing reply and a
// timed-out one give the same message, and a reply with both flags is reported as a timeout only.
// True says that a sound reply came, not that the command succeeded.
bool TForm28::ReplyArrived(const qzlink::TReply* reply) {
  if (reply == nullptr || reply->Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(console::script_text::CommandTimeout());
    return false;
  }
  if (reply->Has(qzlink::StatusBadChecksum)) {
    ui::ShowMessage(console::script_text::BadChecksum());
    return false;
  }
  return true;
}

void TForm28::AddLines(const QStringList& lines) {
  for (const QString& line : lines) Memo1->appendPlainText(line);
}

void TForm28::Button9Click() {
  const int code = qzlink::TheLink().LastCommand();
  // Without a positive code there is no earlier command to repeat.
  if (code <= 0) {
    ui::ShowMessage(console::monitor::InvalidCodeMessage());
    return;
  }
  // Only an explicit Yes sends again; closing the box counts as a refusal.
  if (ui::MessageBox(console::monitor::ResendQuestion(code), console::monitor::ResendCaption(),
                     ui::Buttons::YesNo) != ui::Reply::Yes)
    return;
  qzlink::TReply* reply = qzlink::ResendLastCommand(0);
  // Stored before it is checked, so a failed resend, even a null one, replaces the earlier reply
  // for the whole session.
  session::State().LastReply = reply;
  if (!ReplyArrived(reply)) return;
  if (!CheckBox2->isChecked()) AddLines(console::monitor::WholeFormLines(*reply));
  Edit5->setText(console::monitor::ResultCodeText(*reply));
  Edit6->setText(console::monitor::StatusText(reply->StatusBytes));
}

void TForm28::Button3Click() { ListBox1->addItem(console::monitor::ListEntry(Edit1->text(), Edit3->text())); }

void TForm28::ListBox1DblClick() {
  QListWidgetItem* item = ListBox1->currentItem();
  // A list item can be current without being selected, and such an item is ignored.
  if (item == nullptr || !item->isSelected()) return;
  const auto [code, data] = console::monitor::SplitListEntry(item->text());
  // This runs Edit1Change, so an invalid code from the list is reported at once if the password is
  // full. The password itself is not part of an entry and stays as it is.
  Edit1->setText(code);
  Edit3->setText(data);
}

void TForm28::SpeedButton1Click() {
  if (session::State().StatusAvailable) status::ShowLastReplyStatus();
}

void TForm28::Button4Click() {
  Memo1->clear();
  repaint();
}

// ---- The interpreter's host ----

qzlink::TReply* TForm28::SendCommand(int code, std::string_view data) {
  // Unlike the panel, a script line goes out as written. The reply is stored even when null, so
  // that LastReply never hands the script the answer to an earlier command.
  qzlink::TReply* reply = qzlink::SendCommandAsWritten(code, data);
  session::State().LastReply = reply;
  return reply;
}

// The reply is shared with the rest of the session: a resend from the panel also changes what the
// script reads next.
const qzlink::TReply* TForm28::LastReply() const { return session::State().LastReply; }

void TForm28::ShowMessage(const QString& text) { ui::ShowMessage(text); }

void TForm28::AddMonitorLine(const QString& line) { Memo1->appendPlainText(line); }

void TForm28::ShowLineNumber(int number) {
  Edit4->setText(QString::number(number));
  // Painted directly, because a running script does not return to the event loop between lines.
  Edit4->repaint();
}

void TForm28::ShowCommandLine(const QString& code, const QString& password, const QString& data) {
  {
    // The interpreter checks the line's code itself and names the line in its message.
    const QSignalBlocker block(Edit1);
    Edit1->setText(code);
  }
  Edit2->setText(password);
  Edit3->setText(console::monitor::DataEcho(code, password, data));
  // Needed although Edit2 has its own handler: Edit1's signals are blocked above, and setting the
  // same password again emits no textChanged.
  ApplyEnableRule();
}

void TForm28::ShowResult(const QString& resultCode, const QString& statusBytes) {
  Edit5->setText(resultCode);
  Edit6->setText(statusBytes);
}

void TForm28::VariablesReset() { Form40->ResetRows(); }

void TForm28::VariableDeclared(int index, const QString& name) { Form40->AddVariable(index, name); }

void TForm28::VariableAssigned(int index, const QString& value) { Form40->SetValue(index, value); }

bool TForm28::NoRepaint() const { return CheckBox1->isChecked(); }

bool TForm28::NoOutput() const { return CheckBox2->isChecked(); }

void TForm28::ProcessMessages() { ui::ProcessMessages(); }

void TForm28::Repaint() { repaint(); }

// The stop button's click is handled inside the message pump, and the flag it sets is what the
// last argument looks at, which cuts the pause short.
void TForm28::Pause(int ms) {
  console::PauseUntilStopped(ms, ui::ProcessMessages, [this] { return interp_.StopRequested(); });
}

// Without a main window the answer is 0, which is none of the kinds 1 to 3.
int TForm28::ConnectionKind() const { return session::Main() ? session::Main()->ConnKind() : 0; }

QString TForm28::SerialPortName() const { return session::Main() ? session::Main()->SerialPortName() : QString(); }

bool TForm28::ReopenSerialPort(const QString& port, int baud) {
  // The port is closed before the new attempt, so a false result leaves it closed and not at its
  // old rate.
  qzlink::ClosePort();
  return qzlink::OpenPort(platform::ToCp1251(port), baud) != -1;
}

void TForm28::SelectSpeedIndex(int index) {
  // The main window selects by rate, not by position, so the index is translated first; one
  // outside 0 to 10 is passed on as rate 0.
  if (session::Main()) session::Main()->SelectSerialSpeed(console::SpeedListRate(index));
}

void TForm28::DisconnectSerial() {
  if (session::Main()) session::Main()->SerialLinkClosed();
}

#include "moc_script_runner_window.cpp"
