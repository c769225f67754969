// The tax tables: the cycles of the type and linked-group cells, texts to codes and back,
// the bounds of the tables and the ID and tax number fields of 46h.
#include <gtest/gtest.h>

#include "settings/tax_table.h"

namespace {

using namespace settings;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The limit hangs on exact spelling: a capital E in the same place is enough to fall back from 12
// to 9.
TEST(TaxTable, MaxTaxTypeCodeByModelIsACaseSensitiveSubstringTest) {
  EXPECT_EQ(MaxTaxTypeCodeFor(U("eKT-3691")), 12);
  EXPECT_EQ(MaxTaxTypeCodeFor(U("Velkor eKT-3691 v2")), 12);
  EXPECT_EQ(MaxTaxTypeCodeFor(U("EKT-3691")), 9);
  EXPECT_EQ(MaxTaxTypeCodeFor(U("Velkor KT-V57")), 9);
  EXPECT_EQ(MaxTaxTypeCodeFor(QString()), 9);
}

TEST(TaxTable, TypeCellStepsThroughTheModelsCodesAndBack) {
  for (int maxCode : {9, 12}) {
    SCOPED_TRACE(maxCode);
    QString text = TaxTypeName(0);
    // A full round takes maxCode + 1 steps because code 0 belongs to the cycle too: with 9, step 9
    // gives code 9 and step 10 gives 10 % 10, code 0.
    for (int step = 1; step <= maxCode + 1; ++step) {
      text = NextTaxType(text, maxCode);
      EXPECT_EQ(text, TaxTypeName(step % (maxCode + 1)));
    }
    EXPECT_EQ(text, TaxTypeName(0));
  }
  // A text that names no code of the model counts as one past the last: it becomes code 1.
  EXPECT_EQ(NextTaxType(U("Вложенный комиссионный"), 9), TaxTypeName(1));
  EXPECT_EQ(NextTaxType(QString(), 9), TaxTypeName(1));
  EXPECT_EQ(NextTaxType(U("Наложенный комиссионный"), 12), TaxTypeName(12));
  EXPECT_EQ(NextTaxType(U("Налог 2  Вложенный +"), 9), U("Налог 2  Наложенный +"));
}

TEST(TaxTable, TypeTextsBecomeCodesOnlyWithinTheModelsCodes) {
  EXPECT_EQ(TaxTypeCode(U("Налог запрещен"), 9), 0);
  EXPECT_EQ(TaxTypeCode(U("Акцизный сбор (налож)"), 9), 9);
  EXPECT_EQ(TaxTypeCode(U("Вложенный комиссионный"), 9), std::nullopt);
  EXPECT_EQ(TaxTypeCode(U("Не облагаемый налогом комиссионный"), 12), 12);
  EXPECT_EQ(TaxTypeCode(U("Налог 2 Вложенный +"), 12), std::nullopt);  // one blank, not two
  EXPECT_EQ(TaxTypeName(12), U("Не облагаемый налогом комиссионный"));
  EXPECT_EQ(TaxTypeName(13), QString());
  EXPECT_EQ(TaxTypeName(-1), QString());
}

TEST(TaxTable, LinkedGroupCycleSkipsTheRowsOwnGroup) {
  // Own and groups count from 1. The letters form a ring in which "Отсутствует" takes the place of
  // the row's own letter. For own 2 of 5 the ring is А, Отсутствует, В, Г, Д, so the steps from
  // "Отсутствует" run В, Г, Д, А and back to it. With a single group, only that entry is left.
  const struct {
    int own;
    int groups;
    std::vector<const char*> steps;  // from "Отсутствует"
  } cases[] = {
      {2, 5, {"В", "Г", "Д", "А", "Отсутствует", "В"}},
      {1, 5, {"Б", "В", "Г", "Д", "Отсутствует"}},
      {5, 5, {"А", "Б", "В", "Г", "Отсутствует"}},
      {1, 1, {"Отсутствует", "Отсутствует"}},
      {2, 2, {"А", "Отсутствует", "А"}},
      {9, 9, {"А", "Б", "В", "Г", "Д", "Є", "Ж", "И", "Отсутствует"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "own " << c.own << " of " << c.groups);
    QString text = NoLinkedGroup();
    for (const char* expected : c.steps) {
      text = NextLinkedGroup(text, c.own, c.groups);
      EXPECT_EQ(text, U(expected));
    }
  }
  // A text that is no entry counts as the letter of group 1.
  EXPECT_EQ(NextLinkedGroup(U("Ї"), 2, 5), U("Отсутствует"));
  // Ї belongs to group 9, beyond the five in use, so it is taken as А. The next place is Б, or
  // "Отсутствует" when Б is the row's own letter, as with own 2.
  EXPECT_EQ(NextLinkedGroup(U("Ї"), 4, 5), U("Б"));
  EXPECT_EQ(NextLinkedGroup(QString(), 3, 5), U("Б"));
}

// Indexes count from 0, so 8 is the ninth and last letter and 9 is past the table. Of the negative
// values tested, only -1 has a text.
TEST(TaxTable, RegisterIndexesOutsideTheTablesShowAsEmpty) {
  EXPECT_EQ(LinkedGroupText(-1), U("Отсутствует"));
  EXPECT_EQ(LinkedGroupText(0), U("А"));
  EXPECT_EQ(LinkedGroupText(8), U("Ї"));
  EXPECT_EQ(LinkedGroupText(9), QString());
  EXPECT_EQ(LinkedGroupText(-2), QString());
  // The count is held between 0 and the nine letters of the table.
  EXPECT_EQ(ShownTaxGroupCount(12), 9);
  EXPECT_EQ(ShownTaxGroupCount(-3), 0);
}

TEST(TaxTable, LinkedTextsBecomeIndexesOfTheConnectedGroupsOnly) {
  EXPECT_EQ(LinkedGroupIndex(U("Отсутствует"), 3), -1);
  EXPECT_EQ(LinkedGroupIndex(U("А"), 3), 0);
  EXPECT_EQ(LinkedGroupIndex(U("В"), 3), 2);
  // Three groups have the indexes 0 to 2, so Г, which would be 3, yields no value although the
  // table knows the letter.
  EXPECT_EQ(LinkedGroupIndex(U("Г"), 3), std::nullopt);
  EXPECT_EQ(LinkedGroupIndex(QString(), 3), std::nullopt);
  EXPECT_EQ(LinkedGroupIndex(U("Ї"), 12), 8);
}

TEST(TaxTable, IdNumberLosesUpToTwoFinalSemicolonsAndALeadingOneEmptiesIt) {
  // Three final semicolons leave one behind: 123456789012;;; becomes 123456789012;. With one in
  // front, whatever follows is dropped, so ;123 gives an empty ID.
  const struct {
    const char* field;
    const char* id;
  } cases[] = {
      {"123456789012", "123456789012"}, {"123456789012;", "123456789012"}, {"123456789012;;", "123456789012"},
      {"123456789012;;;", "123456789012;"}, {";", ""}, {";;", ""}, {";123", ""}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(IdNumberFromField(U(c.field)), U(c.id)) << c.field;
  EXPECT_EQ(TaxNumberFromField(U("1234567890123")), U("1234567890123"));
  EXPECT_EQ(TaxNumberFromField(U(";1234")), QString());
  EXPECT_EQ(TaxNumberFromField(QString()), QString());
}

}  // namespace
