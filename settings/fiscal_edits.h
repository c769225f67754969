// What the fiscal-data windows share: the password field's caption, edits filled from a
// reply, reply fields read as numbers and the "<command> Ошибка" verdicts.
#pragma once

#include <QString>
#include <optional>
#include <string_view>

class QLineEdit;

namespace qzlink {
struct TReply;
}

namespace settings {

// The caption of the password edits, for the checks of their text.
inline const QString kPasswordField = QStringLiteral("Пароль");

// Sets an edit's text from a reply: a value longer than what may be typed is kept whole
// (the edit's limit grows to fit it), never cut.
void SetWholeText(QLineEdit* edit, const QString& text);

// A reply field as a whole decimal integer (an optional sign, digits); none otherwise.
std::optional<long long> DecimalField(std::string_view field);

// A text's length in Windows-1251 bytes.
int Cp1251Length(const QString& text);

// The verdict of a read: "Таймаут устройства! <name> Ошибка!" without a fresh reply;
// otherwise the result code goes into codeEdit and a reply that is not good shows
// "Ошибка <name>!". True when the reply is good.
bool JudgeNamed(const qzlink::TReply& reply, QLineEdit* codeEdit, const char* name);

}  // namespace settings
