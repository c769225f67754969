// The tax tables of the fiscal-parameters window: tax-type names by code, group letters,
// the cycles of the type and linked-group cells, and the texts the register's numbers
// become (and back). Plain functions over texts, no widgets.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace settings {

// Tax-type names indexed by code 0..12.
inline constexpr int kTaxTypeCount = 13;
const QStringList& TaxTypeNames();
// Group letters by group index 0..8; so the window handles at most nine groups.
inline constexpr int kMaxTaxGroups = 9;
const QStringList& TaxGroupLetters();
// Entry 0 of the linked-group names: no linked group.
QString NoLinkedGroup();

// The highest tax-type code the model offers: 12 for models whose text contains
// "eKT-3691", 9 otherwise.
int MaxTaxTypeCodeFor(const QString& model);
// A tax-group count bounded to what the window can show (0..9).
int ShownTaxGroupCount(int count);

// The name of a code; empty for a code outside 0..12.
QString TaxTypeName(long long code);
// The code 0..maxCode whose name equals the text exactly; none otherwise.
std::optional<int> TaxTypeCode(const QString& text, int maxCode);
// The next text of a type cell: code (current + 1) mod (maxCode + 1); a text that is
// no name of 0..maxCode counts as maxCode + 1 and so becomes code 1.
QString NextTaxType(const QString& text, int maxCode);

// Entry k of the linked-group names for groupCount groups: "Отсутствует" for 0, the
// letter of group number k for 1..groupCount; empty otherwise.
QString LinkedGroupName(int k, int groupCount);
// The text of a register's linked-group index: "Отсутствует" for -1, the letter of the
// group index for 0..8, empty for any other index.
QString LinkedGroupText(long long index);
// The linked-group index of a cell text: -1 for "Отсутствует", g for the letter of group
// index g (g below groupCount); none for any other text.
std::optional<int> LinkedGroupIndex(const QString& text, int groupCount);
// The next text of the linked-group cell of group number `own` (1..groupCount):
// "Отсутствует", own + 1, ..., groupCount, 1, ..., own - 1, "Отсутствует". A text that
// is none of the entries counts as the letter of group 1. One group: stays "Отсутствует".
QString NextLinkedGroup(const QString& text, int own, int groupCount);

// The ID number of a 46h reply's field 0: one final ';' and then one more are removed;
// what remains is empty when it begins with ';'.
QString IdNumberFromField(QString field);
// The tax number of a 46h reply's field 1 (empty when absent or when it begins with ';').
QString TaxNumberFromField(const QString& field);

}  // namespace settings
