// ТЕРК set-up window: the register's network settings (D1h), the client server (DAh,
// DBh) with its domain name (BFh), and the internal log (DFh) with its file.
#include <QDir>
#include <QTabBar>
#include <algorithm>

#include "link/link.h"
#include "link/reply.h"
#include "network/diagnostic_texts.h"
#include "network/net_value_codec.h"
#include "network/server_commands.h"
#include "network/server_params_dialogs.h"
#include "network/server_params_file.h"
#include "network/server_window_steps.h"
#include "network/terk_window.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "ui/presenter.h"
#include "ui/progress.h"

namespace {

const QString kNetworkHeading = QStringLiteral("Проверка состояния удаленного доступа :\n  ");
// Upper limit for both typed record numbers, and the last record asked for when the whole log is
// wanted. It keeps the casts to int in ReadLog within range.
constexpr long long kLastLogRecord = 99999;

// Tests that a field can be decoded and throws the result away, for values the window does not
// show. A bad field is reported here, so the caller only has to stop.
bool Decodes(std::string_view field, bool (*decode)(std::string_view, std::string&)) {
  std::string unused;
  if (decode(field, unused)) return true;
  ui::ShowMessage(QString::fromUtf8(network::kBadReplyFieldMessage));
  return false;
}

}  // namespace

// The fields are taken in order and the first one that fails ends the method, so
// TerkNetworkSettingsLoaded is set only when all of them were accepted. Fields 4 and 5 are checked
// but not displayed.
void TForm57::ReadNetworkSettings() {
  std::string password;
  if (!Password(password)) return;
  qzlink::TReply* reply = qzlink::SendCommand(network::kCmdGetRemoteService, network::PasswordText(password));
  if (!session::AcceptReply(reply, kNetworkHeading)) return;
  // Anything but "0" ticks the box, an empty field included; Button5Click is stricter and ticks
  // CheckBox3 only for "1".
  CheckBox1->setChecked(reply->Field(0) != "0");
  if (!network::FillAddress(Edit4, reply->Field(1)) || !network::FillAddress(Edit5, reply->Field(2)) ||
      !network::FillAddress(Edit6, reply->Field(3)) || !Decodes(reply->Field(4), network::HexToAddress) ||
      !Decodes(reply->Field(5), network::HexToWord16) || !network::FillWord16(Edit10, reply->Field(6)) ||
      !network::FillWord16(Edit11, reply->Field(7)))
    return;
  network::TerkNetworkSettingsLoaded = true;
  // The result is ignored: the loaded flag stands even when the client server's address cannot be
  // read.
  RepNoSuc();
}

// Reads the client server's address and port into Edit7 and Edit8. True means both were filled,
// which Button5Click needs before it reports success.
bool TForm57::RepNoSuc() {
  std::string password;
  if (!Password(password)) return false;
  qzlink::TReply* reply = qzlink::SendCommand(network::kCmdGetTerkServer, network::PasswordText(password));
  if (!session::KeepReply(reply)) return false;
  // A timeout is handled before the result code is shown, so Edit12 keeps its earlier text.
  if (reply->Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(network::TimeoutMessage());
    return false;
  }
  Edit12->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, kNetworkHeading)) return false;
  return network::FillAddress(Edit7, reply->Field(0)) && network::FillWord16(Edit8, reply->Field(1));
}

void TForm57::Button5Click() {
  std::string password;
  if (!Password(password)) return;
  // Button6Click sends the same command to set the name; only the parameters after the password
  // make this one a read.
  const std::string serverRead = std::to_string(network::kTerkServer);
  qzlink::TReply* reply =
      qzlink::SendCommand(network::kCmdDomainName, network::DataText(password, {serverRead, "0", "0", "0"}));
  if (!session::KeepReply(reply)) return;
  Edit12->setText(session::ResultCodeText(*reply));
  const bool nameRead = session::JudgeReply(*reply, QStringLiteral("Команда чтения DNS :\n  "));
  // Cleared first, so that a refused read does not leave an earlier name looking current.
  Edit18->clear();
  CheckBox3->setChecked(false);
  if (nameRead) {
    Edit18->setText(platform::FromCp1251(reply->Field(1)));
    CheckBox3->setChecked(reply->Field(2) == "1");
  }
  // RepNoSuc stands first on purpose: the address is read even when the name was refused. With the
  // operands swapped it would be skipped.
  if (RepNoSuc() && nameRead) ui::ShowMessage(network::SuccessMessage());
}

void TForm57::Button6Click() {
  std::string password;
  if (!Password(password)) return;
  if (!session::CheckParam(Edit18->text(), QStringLiteral("DNS имя сервера ТЕРК"))) return;
  qzlink::TReply* reply = qzlink::SendCommand(
      network::kCmdDomainName,
      network::DomainNameSetText(password, network::kTerkServer, network::Cp1251(Edit18), CheckBox3->isChecked()));
  if (!session::KeepReply(reply)) return;
  Edit12->setText(session::ResultCodeText(*reply));
  // A refused name does not stop the address from being set, but the whole is no success.
  const bool nameSet = session::JudgeReply(*reply, QStringLiteral("Команда установки DNS :\n  "));

  // The name command has already gone out; a bad address or port stops only the second command.
  std::string address, port;
  if (!network::EncodeAddress(Edit7, address, network::kBadAddressMessage)) return;
  if (!network::EncodeWord16(Edit8, port, network::kBadPortMessage)) return;
  reply = qzlink::SendCommand(network::kCmdSetTerkServer, network::DataText(password, {address, port}));
  if (!session::KeepReply(reply)) return;
  Edit12->setText(session::ResultCodeText(*reply));
  if (session::JudgeReply(*reply, QStringLiteral("Ошибка! Настройка IP-адреса и порта сервера клиента:\n  ")) &&
      nameSet)
    ui::ShowMessage(network::SuccessMessage());
}

// Switching back from the whole log puts in 1 and 9999, not the range typed before.
void TForm57::CheckBox2Click() {
  const bool whole = CheckBox2->isChecked();
  Edit13->setText(whole ? QString() : QStringLiteral("1"));
  Edit14->setText(whole ? QString() : QStringLiteral("9999"));
  Edit13->setEnabled(!whole);
  Edit14->setEnabled(!whole);
}

// Fetches the log's length first, then reads the part of the range that exists. With 250 records,
// 1 to 9999 reads 1 to 250, while 300 to 9999 is refused. An empty log is refused too, since 0 is
// below any first record.
void TForm57::Button7Click() {
  // ReadLog runs the message loop between records, so a click could arrive here while a read is
  // still going on.
  if (logReading_) return;
  long long first = 1, last = kLastLogRecord;
  if (!CheckBox2->isChecked()) {
    const auto from = session::CheckInteger(Edit13->text(), 1, kLastLogRecord, QStringLiteral("Первая запись"));
    if (!from) return;
    const auto to = session::CheckInteger(Edit14->text(), 1, kLastLogRecord, QStringLiteral("Последняя запмсь"));
    if (!to) return;
    first = *from;
    last = *to;
  }
  // Record 1 is asked for only because its reply carries the total in field 3; its line is not
  // added to the memo here.
  qzlink::TReply* reply =
      qzlink::SendCommand(network::kCmdInternalLog, network::DataText(session::DefaultAccessPasswordCp1251(), {"1"}));
  if (!session::KeepReply(reply)) return;
  Edit12->setText(session::ResultCodeText(*reply));
  if (!session::ReplyIsGood(*reply)) {
    ui::ShowMessage(QStringLiteral("Чтение длины очереди. Ошибка."));
    return;
  }
  const long long total = network::LeadingNumber(reply->Field(3));
  if (first > last || total < first) {
    ui::ShowMessage(QStringLiteral("Данные находятся вне выбранных границ. Ошибка."));
    return;
  }
  Edit15->setText(QString::number(total));
  ReadLog(first, std::min(total, last));
}

void TForm57::ReadLog(long long first, long long last) {
  SetLogReading(true);
  // The range starts one below the first record, so each finished record moves the bar one step:
  // records 5 to 8 give a range of 4 to 8.
  ui::SetProgressRange(ProgressBar1, static_cast<int>(first) - 1, static_cast<int>(last));
  ui::SetProgressPosition(ProgressBar1, static_cast<int>(first) - 1);
  const std::string password = session::DefaultAccessPasswordCp1251();
  int bad = 0, read = 0;
  for (long long k = first; k <= last && !stopLog_; ++k) {
    qzlink::TReply* reply = qzlink::SendCommand(network::kCmdInternalLog, network::DataText(password, {std::to_string(k)}));
    // A reply that is not kept ends the loop; one that is kept but bad is only counted, and
    // reading goes on.
    if (!session::KeepReply(reply)) break;
    Edit12->setText(session::ResultCodeText(*reply));
    if (session::ReplyIsGood(*reply)) {
      // The views do not own their text, so the line is built before the next command is sent.
      std::array<std::string_view, 11> fields;
      for (int i = 0; i < 11; ++i) fields[static_cast<size_t>(i)] = reply->Field(i);
      Memo1->appendPlainText(platform::FromCp1251(network::InternalLogLine(fields)));
      ++read;
    } else {
      ++bad;
    }
    Edit16->setText(QString::number(bad));
    Edit17->setText(QString::number(read));
    ui::SetProgressPosition(ProgressBar1, static_cast<int>(k));
    ui::ProcessMessages();  // repaints and lets the stop button through
  }
  // Copied now because SetLogReading clears the flag.
  const bool stopped = stopLog_;
  SetLogReading(false);
  // Written again for a loop that ended before its first update, which would otherwise leave the
  // counts of an earlier read.
  Edit16->setText(QString::number(bad));
  Edit17->setText(QString::number(read));
  ui::ShowMessage(stopped ? QStringLiteral("Чтение остановлено!") : QStringLiteral("Чтение завершено!"));
}

// Both directions clear stopLog_, so an old stop request cannot end a new read. The range fields
// come back only when CheckBox2 is off.
void TForm57::SetLogReading(bool on) {
  logReading_ = on;
  stopLog_ = false;
  Button9->setEnabled(on);
  for (QWidget* w : std::initializer_list<QWidget*>{Button7, Button8, Button1, CheckBox2, Edit9, PageControl1->tabBar()})
    w->setEnabled(!on);
  const bool range = !on && !CheckBox2->isChecked();
  Edit13->setEnabled(range);
  Edit14->setEnabled(range);
}

// Only raises the flag; ReadLog tests it before the next record, so the current one is still
// finished.
void TForm57::Button9Click() { stopLog_ = true; }

// Saves what the memo holds, not a fresh read. ReadLog appends without clearing, so several reads
// can end up in one file.
void TForm57::Button8Click() {
  const QString chosen = ui::SaveFileNameNoOverwriteQuestion(
      QString(), QStringLiteral("Text files (*.txt *.TXT);;All files (*.*)"), QDir::currentPath());
  if (chosen.isEmpty()) return;
  const QString path = network::WithDefaultSuffix(chosen, QStringLiteral("txt"));
  network::SaveWholeFile(path, network::InternalLogFileBytes(network::MemoLines(Memo1->toPlainText())));
}
