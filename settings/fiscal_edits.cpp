/*
 * Puts texts into line edits uncut, parses signed decimal reply fields strictly, and judges
 * replies with messages that carry the command's name.
 */
#include "settings/fiscal_edits.h"

#include <QLineEdit>

#include "link/reply.h"
#include "platform/cp1251.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "ui/presenter.h"

namespace settings {

void SetWholeText(QLineEdit* edit, const QString& text) {
  // QLineEdit cuts a text longer than maxLength, so the limit is raised first; it is never lowered
  // again.
  if (text.size() > edit->maxLength()) edit->setMaxLength(static_cast<int>(text.size()));
  edit->setText(text);
}

std::optional<long long> DecimalField(std::string_view field) {
  size_t i = (!field.empty() && (field[0] == '-' || field[0] == '+')) ? 1 : 0;
  // Refuses an empty field and a lone sign. At most 18 digits keeps the value below 10^18, so the
  // sum below can't overflow a long long.
  if (i == field.size() || field.size() - i > 18) return std::nullopt;
  long long value = 0;
  for (size_t k = i; k < field.size(); ++k) {
    if (field[k] < '0' || field[k] > '9') return std::nullopt;
    value = value * 10 + (field[k] - '0');
  }
  // Index 0 exists because an empty field has returned above. "-120" gives -120, "+5" gives 5 and
  // "12a" nothing.
  return field[0] == '-' ? -value : value;
}

int Cp1251Length(const QString& text) { return static_cast<int>(platform::ToCp1251(text).size()); }

bool JudgeNamed(const qzlink::TReply& reply, QLineEdit* codeEdit, const char* name) {
  const QString command = QString::fromLatin1(name);
  // A time-out leaves codeEdit with its earlier text. A bad checksum goes on past this test and
  // puts its reason in the edit.
  if (reply.Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(QStringLiteral("Таймаут устройства! ") + command + QStringLiteral(" Ошибка!"));
    return false;
  }
  codeEdit->setText(session::ResultCodeText(reply));
  if (session::ReplyIsGood(reply)) return true;
  ui::ShowMessage(QStringLiteral("Ошибка ") + command + QStringLiteral("!"));
  return false;
}

}  // namespace settings
