/*
 * Sends the two read commands of the server windows and moves values between edits and the
 * register's encoded fields. Both reads pass the same gates in the same order: KeepReply before
 * the reply is touched, the result code shown, the edits emptied, and JudgeReply before a value
 * field is used. Failures show their message on the spot, so a caller has only to stop or go on.
 */
#include "network/server_window_steps.h"

#include "session/reply_judge.h"
#include "session/result_code.h"

#include "network/server_commands.h"

#include "link/link.h"

#include <QCheckBox>

#include <QLineEdit>

#include "link/reply.h"
#include "network/net_value_codec.h"
#include "platform/cp1251.h"
#include "ui/presenter.h"

namespace network {

namespace {

bool Fill(QLineEdit* edit, std::string_view field, bool (*decode)(std::string_view, std::string&)) {
  std::string text;
  // The edit is written only after a good decode, so a bad field leaves its text as it was.
  if (!decode(field, text)) {
    ui::ShowMessage(QString::fromUtf8(kBadReplyFieldMessage));
    return false;
  }
  edit->setText(QString::fromStdString(text));
  return true;
}

bool Encode(const QLineEdit* edit, std::string& out, const char* message,
            bool (*encode)(std::string_view, std::string&)) {
  if (encode(Cp1251(edit), out)) return true;
  ui::ShowMessage(QString::fromUtf8(message));
  return false;
}

}  // namespace

bool FillAddress(QLineEdit* edit, std::string_view field) { return Fill(edit, field, HexToAddress); }
bool FillWord16(QLineEdit* edit, std::string_view field) { return Fill(edit, field, HexToWord16); }

bool EncodeAddress(const QLineEdit* edit, std::string& out, const char* message) {
  return Encode(edit, out, message, AddressToHex);
}
bool EncodeWord16(const QLineEdit* edit, std::string& out, const char* message) {
  return Encode(edit, out, message, Word16ToHex);
}

std::string Cp1251(const QLineEdit* edit) { return platform::ToCp1251(edit->text()); }

QString TimeoutMessage() { return QStringLiteral("Ошибка выполнения команды. Таймаут"); }
QString SuccessMessage() { return QStringLiteral("Успешно!"); }

int ReadDomainName(const std::string& password, int server, QLineEdit* code, QLineEdit* name, QCheckBox* flag) {
  qzlink::TReply* reply = qzlink::SendCommand(kCmdDomainName, DomainNameReadText(password, server));
  if (!session::KeepReply(reply)) return -1;
  code->setText(session::ResultCodeText(*reply));
  // Emptied before the judgement, so a refused reply leaves no earlier name beside the new code.
  name->clear();
  flag->setChecked(false);
  if (!session::JudgeReply(*reply, QStringLiteral("Команда чтения DNS :\n  "))) return 0;
  name->setText(platform::FromCp1251(reply->Field(1)));
  flag->setChecked(reply->Field(2) == "1");
  return 1;
}

bool ReadServerAddress(const std::string& password, int network, const QString& heading, QLineEdit* code,
                       QLineEdit* address, QLineEdit* port, QLineEdit* period) {
  qzlink::TReply* reply = qzlink::SendCommand(kCmdGetServerAddress, ServerAddressReadText(password, network));
  if (!session::KeepReply(reply)) return false;
  // Tested before anything is written, so a time-out leaves the code and the three values of an
  // earlier read in place.
  if (reply->Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(TimeoutMessage());
    return false;
  }
  code->setText(session::ResultCodeText(*reply));
  for (QLineEdit* edit : {period, address, port}) edit->clear();
  if (!session::JudgeReply(*reply, heading)) return false;
  // The || stops at the first bad field, so one message is shown; with a good address and a bad
  // port the address stays filled, and the port and period stay empty.
  if (!FillAddress(address, reply->Field(0)) || !FillWord16(port, reply->Field(1))) return false;
  period->setText(platform::FromCp1251(reply->Field(2)));
  return true;
}

}  // namespace network
