// What the script runner's monitor shows of an exchange: the "PC: "/"FP: " lines in
// their short and whole forms, the result code and status texts, the data edit's echo
// of a script line and the entries of the command list. Secret parameters are masked.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <utility>

namespace qzlink {
struct TReply;
}

namespace console::monitor {

// "Неверный код команды!"
QString InvalidCodeMessage();
// The question asked before the link's last command is sent again.
QString ResendQuestion(int code);
QString ResendCaption();  // "Повторить команду"

// Each status byte as two upper-case hexadecimal digits followed by one blank.
QString StatusText(const std::array<uint8_t, 6>& bytes);
// The four characters of the received frame's result code, as the register sent them.
QString ResultCodeText(const qzlink::TReply& reply);

// "PC: (" + code text + ")" + the data text as sent; "FP: " + length, sequence, command,
// result code, ';' and data.
QStringList ShortFormLines(const QString& codeText, const qzlink::TReply& reply);
// "PC: " + the request frame from its second byte; "FP: " + the reply from its second byte.
QStringList WholeFormLines(const qzlink::TReply& reply);

// The data edit's text for a script line's data, with the secret parameters of the
// command (code text as in the line) masked.
QString DataEcho(const QString& codeText, const QString& password, const QString& data);

// A command-list entry and the code and data an entry gives back.
QString ListEntry(const QString& code, const QString& data);
std::pair<QString, QString> SplitListEntry(const QString& entry);

}  // namespace console::monitor
