// What the cash payout and electronic payment windows share: the protocol versions they
// need, their refusal of older versions, and the acquiring texts read from their edits.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace sales {

inline constexpr double kVersion502 = 5.02;
inline constexpr double kVersion503 = 5.03;
inline const QString kUnsupportedVersionMessage = QStringLiteral("Функционал не поддерживается в данной версии протокола");

// The amount and commission edits read with TextToAmount; none after the message for
// the first one that is no amount.
struct AmountAndCommission {
  double amount = 0;
  double commission = 0;
};
std::optional<AmountAndCommission> ReadAmountAndCommission(const QLineEdit* amount, const QLineEdit* commission);

// The six acquiring texts as Windows-1251 data fields.
using AcquiringTexts = std::array<std::string, 6>;

// The field name a label gives ("Код авторизации:" -> "Код авторизации").
QString FieldName(const QLabel* label);

// The texts of `edits` checked as data fields (named by `labels`); none, with a message
// naming the field, when one holds a separator or a control character.
std::optional<std::vector<std::string>> ReadFields(const std::vector<QLineEdit*>& edits,
                                                   const std::vector<QLabel*>& labels);
std::optional<AcquiringTexts> ReadAcquiringTexts(const std::vector<QLineEdit*>& edits,
                                                 const std::vector<QLabel*>& labels);

}  // namespace sales
