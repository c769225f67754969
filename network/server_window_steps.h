// Steps the server-parameter windows share: reply fields decoded into edits and typed
// values encoded, each showing its message on failure.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QLineEdit;

namespace qzlink {
struct TReply;
}

namespace network {

// The reply's result code as shown in a "Код ошибки:" edit.
QString ResultCode(const qzlink::TReply& reply);

// A reply field decoded into an edit; false after showing the bad-field message.
bool FillAddress(QLineEdit* edit, std::string_view field);
bool FillWord16(QLineEdit* edit, std::string_view field);

// An edit's text encoded; false after showing `message`.
bool EncodeAddress(const QLineEdit* edit, std::string& out, const char* message);
bool EncodeWord16(const QLineEdit* edit, std::string& out, const char* message);

// The edit's text as Windows-1251 bytes.
std::string Cp1251(const QLineEdit* edit);

// The message of a read that found the register silent.
QString TimeoutMessage();
// The common success message.
QString SuccessMessage();

}  // namespace network
