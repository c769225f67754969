/*
 * Turns what was typed into the payment windows' edits into values ready for use. Text fields pass
 * session::CheckParam under the name their label gives and are then converted to Windows-1251,
 * while the amount and commission go through TextToAmount. Each reader stops at the first field it
 * cannot accept and returns none, so a caller gets a complete set or nothing.
 */
#include "sales/acquiring_texts.h"

#include "ui/presenter.h"

#include "sales/amount_text.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/cp1251.h"
#include "session/input_check.h"

namespace sales {

QString FieldName(const QLabel* label) {
  QString name = label->text().trimmed();
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  return name;
}

std::optional<std::vector<std::string>> ReadFields(const std::vector<QLineEdit*>& edits,
                                                   const std::vector<QLabel*>& labels) {
  // The two lists run in parallel: labels[i] names edits[i], so labels needs at least as many
  // entries as edits.
  std::vector<std::string> out;
  for (size_t i = 0; i < edits.size(); ++i) {
    if (!session::CheckParam(edits[i]->text(), FieldName(labels[i]))) return std::nullopt;
    out.push_back(platform::ToCp1251(edits[i]->text()));
  }
  return out;
}

std::optional<AcquiringTexts> ReadAcquiringTexts(const std::vector<QLineEdit*>& edits,
                                                 const std::vector<QLabel*>& labels) {
  const auto fields = ReadFields(edits, labels);
  // Any count other than six gives none, which keeps the copy below within fields.
  if (!fields || fields->size() != 6) return std::nullopt;
  AcquiringTexts texts;
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = (*fields)[i];
  return texts;
}

std::optional<AmountAndCommission> ReadAmountAndCommission(const QLineEdit* amount, const QLineEdit* commission) {
  const std::optional<double> sum = TextToAmount(amount->text());
  if (!sum) {
    ui::ShowMessage(QStringLiteral("Неверно введенная сумма.\nРазделитель дробной части '.' либо ','"));
    return std::nullopt;
  }
  const std::optional<double> fee = TextToAmount(commission->text());
  if (!fee) {
    ui::ShowMessage(QStringLiteral("Неверно введенная комиссия.\nРазделитель дробной части '.' либо ','"));
    return std::nullopt;
  }
  return AmountAndCommission{*sum, *fee};
}

}  // namespace sales
