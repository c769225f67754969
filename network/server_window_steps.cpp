#include "network/server_window_steps.h"

#include <QLineEdit>

#include "link/reply.h"
#include "network/net_value_codec.h"
#include "platform/cp1251.h"
#include "ui/presenter.h"

namespace network {

namespace {

bool Fill(QLineEdit* edit, std::string_view field, bool (*decode)(std::string_view, std::string&)) {
  std::string text;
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

QString ResultCode(const qzlink::TReply& reply) { return platform::FromCp1251(reply.ErrorCode); }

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

}  // namespace network
