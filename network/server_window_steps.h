// Steps the server-parameter windows share: reply fields decoded into edits and typed
// values encoded, each showing its message on failure.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QCheckBox;
class QLineEdit;

namespace qzlink {
struct TReply;
}

namespace network {

// A reply field decoded into an edit; false after showing the bad-field message.
bool FillAddress(QLineEdit* edit, std::string_view field);
bool FillWord16(QLineEdit* edit, std::string_view field);

// An edit's text encoded; false after showing `message`.
bool EncodeAddress(const QLineEdit* edit, std::string& out, const char* message);
bool EncodeWord16(const QLineEdit* edit, std::string& out, const char* message);

// The edit's text as Windows-1251 bytes.
std::string Cp1251(const QLineEdit* edit);

// The BFh read of a server's DNS name: the code into `code`, the name and its flag into
// their controls (emptied first, filled only from a good reply). 1 read, 0 a fault shown,
// -1 no reply record (the refusal shown; the caller stops).
int ReadDomainName(const std::string& password, int server, QLineEdit* code, QLineEdit* name, QCheckBox* flag);
// The 96h read of a network's server address, port and period into their edits (emptied
// first); false after the time-out message, the fault behind `heading` or a bad field.
bool ReadServerAddress(const std::string& password, int network, const QString& heading, QLineEdit* code,
                       QLineEdit* address, QLineEdit* port, QLineEdit* period);

// The message of a read that found the register silent.
QString TimeoutMessage();
// The common success message.
QString SuccessMessage();

}  // namespace network
