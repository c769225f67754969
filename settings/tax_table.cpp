/*
 * Turns the register's tax-type codes and linked-group indexes into cell texts and back, and steps
 * those cells through their cycles. The cell text is the only record of the current choice: a step
 * looks the text up, moves on by one and returns the new text. Groups are counted in two ways, as
 * an index from 0 with -1 for no link, and as a number from 1 with 0 for no link, so conversions
 * add or subtract one.
 */
#include "settings/tax_table.h"

#include <algorithm>

namespace settings {

const QStringList& TaxTypeNames() {
  // A name's position is its code, so reordering the list changes what is sent and shown. Its
  // length must equal kTaxTypeCount, which the bounds checks use instead of the list's size.
  static const QStringList names = {
      QStringLiteral("Налог запрещен"),
      QStringLiteral("Вложенный"),
      QStringLiteral("Наложенный"),
      QStringLiteral("Группа не облагаемая налогом"),
      QStringLiteral("Вложенный 2"),
      QStringLiteral("Наложенный 2"),
      QStringLiteral("Налог 2  Вложенный +"),
      QStringLiteral("Налог 2  Наложенный +"),
      QStringLiteral("Акцизный сбор (влож)"),
      QStringLiteral("Акцизный сбор (налож)"),
      QStringLiteral("Вложенный комиссионный"),
      QStringLiteral("Наложенный комиссионный"),
      QStringLiteral("Не облагаемый налогом комиссионный"),
  };
  return names;
}

const QStringList& TaxGroupLetters() {
  static const QStringList letters = {
      QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"), QStringLiteral("Г"), QStringLiteral("Д"),
      QStringLiteral("Є"), QStringLiteral("Ж"), QStringLiteral("И"), QStringLiteral("Ї"),
  };
  return letters;
}

QString NoLinkedGroup() { return QStringLiteral("Отсутствует"); }

int MaxTaxTypeCodeFor(const QString& model) {
  return model.contains(QStringLiteral("eKT-3691"), Qt::CaseSensitive) ? 12 : 9;
}

int ShownTaxGroupCount(int count) { return std::clamp(count, 0, kMaxTaxGroups); }

QString TaxTypeName(long long code) {
  if (code < 0 || code >= kTaxTypeCount) return QString();
  return TaxTypeNames().at(static_cast<int>(code));
}

std::optional<int> TaxTypeCode(const QString& text, int maxCode) {
  const int last = std::min(maxCode, kTaxTypeCount - 1);
  for (int code = 0; code <= last; ++code)
    if (TaxTypeNames().at(code) == text) return code;
  return std::nullopt;
}

QString NextTaxType(const QString& text, int maxCode) {
  const int n = std::clamp(maxCode, 0, kTaxTypeCount - 1);
  // With maxCode 9, code 9 gives 10 % 10 = 0, and an unknown text counts as 10 and gives 11 % 10 =
  // 1.
  const int current = TaxTypeCode(text, n).value_or(n + 1);
  return TaxTypeNames().at((current + 1) % (n + 1));
}

QString LinkedGroupName(int k, int groupCount) {
  if (k == 0) return NoLinkedGroup();
  if (k < 1 || k > ShownTaxGroupCount(groupCount)) return QString();
  return TaxGroupLetters().at(k - 1);
}

QString LinkedGroupText(long long index) {
  if (index == -1) return NoLinkedGroup();
  if (index < 0 || index >= kMaxTaxGroups) return QString();
  return TaxGroupLetters().at(static_cast<int>(index));
}

std::optional<int> LinkedGroupIndex(const QString& text, int groupCount) {
  const int count = ShownTaxGroupCount(groupCount);
  for (int k = 0; k <= count; ++k)
    if (LinkedGroupName(k, count) == text) return k - 1;
  return std::nullopt;
}

QString NextLinkedGroup(const QString& text, int own, int groupCount) {
  const int count = ShownTaxGroupCount(groupCount);
  // Without this return, zero groups would mean a division by zero in the remainders below.
  if (count < 1) return text;
  const std::optional<int> index = LinkedGroupIndex(text, count);
  int next = 0;  // group number of the next entry
  if (index && *index == -1) {
    // For own = 2 of 3 groups: no link gives 2 % 3 + 1 = 3, then 3 gives 1, then 1 gives 2, which
    // is the group itself and so becomes no link again.
    next = own % count + 1;
  } else {
    const int current = index ? *index + 1 : 1;
    next = current % count + 1;
  }
  return next == own ? NoLinkedGroup() : LinkedGroupName(next, count);
}

QString IdNumberFromField(QString field) {
  // At most two semicolons go: "123;;" becomes "123", but "123;;;" keeps one.
  for (int i = 0; i < 2; ++i)
    if (field.endsWith(QLatin1Char(';'))) field.chop(1);
  return field.startsWith(QLatin1Char(';')) ? QString() : field;
}

QString TaxNumberFromField(const QString& field) {
  return field.startsWith(QLatin1Char(';')) ? QString() : field;
}

}  // namespace settings
