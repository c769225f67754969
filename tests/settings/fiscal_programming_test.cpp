// Programming from the fiscal-parameters window against the simulator: the confirmation
// dialog, what reaches the wire for each branch of the run, the result window's lines,
// and the checks that send nothing.
#include "fiscal_fixture.h"

#include <QKeyEvent>

#include "settings/program_confirm_window.h"
#include "settings/program_result_window.h"

namespace windowtest {
namespace {

// Runs the programming button from the confirmation dialog to the result window and checks what
// was sent, which messages appeared and which result lines were shown. Confirm only stores the
// dialog's answer, so it has to come before Program, which fills the window and presses the
// button. The run checks the input of the chosen steps first, then sends one 47h per group, then
// 43h, then 45h. SetUp installs the handler that copies the result window's lines into results_,
// so its size tells how many runs got that far.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The defaulted comparison lets whole vectors of requests be checked in one EXPECT_EQ, order
// included.
struct Sent {
  uint8_t cmd;
  std::string data;
  bool operator==(const Sent&) const = default;
};

// The cast is needed because a uint8_t would be printed as a character.
void PrintTo(const Sent& s, std::ostream* os) { *os << std::hex << int(s.cmd) << " " << s.data; }

class FiscalProgrammingTest : public FiscalWindowTest {
 protected:
  void SetUp() override {
    FiscalWindowTest::SetUp();
    // DefaultTaxes relies on this count; a test that needs another one calls Connect again before
    // Program.
    Connect(3);
    OnModal(Form36, [this] {
      // The texts are copied while the window is shown, because a later run sets the labels anew.
      results_.push_back({Form36->Label1->text(), Form36->Label2->text(), Form36->Label3->text()});
      if (results_.size() == 1) {
        ui::ProcessMessages();
        SaveScreenshot(Form36, QStringLiteral("Form36"));
      }
    });
  }

  // Answers the confirmation dialog with the three boxes (fiscal, ID/tax, taxes) and a button.
  void Confirm(bool fiscal, bool reg, bool taxes, QPushButton* TForm22::*button = &TForm22::Button1) {
    // Captured by value: the dialog opens during Program, when Confirm and its arguments are gone.
    OnModal(Form22, [=] {
      Form22->CheckBox2->setChecked(fiscal);
      Form22->CheckBox3->setChecked(reg);
      Form22->CheckBox4->setChecked(taxes);
      (Form22->*button)->click();
    });
  }

  // Fills the window, then presses "Запрограммировать" while it is shown.
  void Program(std::function<void()> fill = {}) {
    ShowModal(Form37, [&] {
      // The three numbers have accepted lengths (10, 12 and 12), so a test has to spoil just the
      // field it is about.
      Form37->Edit15->setText(QStringLiteral("1234567890"));
      Form37->Edit3->setText(QStringLiteral("123456789012"));
      Form37->Edit1->setText(QStringLiteral("210987654321"));
      // Runs after the defaults so that it can overwrite them, and before the button is pressed.
      if (fill) fill();
      Form37->Button5->click();
    });
  }

  // The log is not cleared between runs, so a test with several runs sees their requests added up.
  std::vector<Sent> Wire() const {
    std::vector<Sent> out;
    for (const sim::Request& r : Requests()) out.push_back({r.cmd, r.data});
    return out;
  }

  // The default grid of three groups as 47h sends it.
  static std::vector<Sent> DefaultTaxes() {
    // After the password come group index, type code, rate, name and linked index. The first line
    // is group 0 with type 1 ("Вложенный"), rate 20.00 and no link (-1).
    return {{0x47, W("135790;0;1;20.00;ПДВ_А;-1;")},
            {0x47, W("135790;1;1;0.00;ПДВ_Б;-1;")},
            {0x47, W("135790;2;0;0.00;ПДВ_В;-1;")}};
  }

  static std::vector<Sent> Join(std::vector<Sent> a, const std::vector<Sent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  // The arguments are the endings only; the third line takes a plural ending when that step was
  // not run.
  static QStringList Lines(const char* fiscal, const char* reg, const char* taxes) {
    return {U("Фискальный номер - ") + U(fiscal), U("Регистрационный номер - ") + U(reg),
            U("Ставки налогов - ") + U(taxes)};
  }

  std::vector<QStringList> results_;
};

// These two match the numbers that Program fills in.
const Sent kFiscal{0x43, "135790;1234567890;"};
const Sent kRegNumbers{0x45, "135790;123456789012;210987654321;"};

TEST_F(FiscalProgrammingTest, ConfirmationDialogControls) {
  EXPECT_EQ(Form22->windowTitle(), U("Подтверждение программирования"));
  EXPECT_EQ(Form22->CheckBox2->text(), U("Запрограммировать фискальный номер"));
  EXPECT_EQ(Form22->CheckBox3->text(), U("Запрограммировать идентификационный/налоговый номер РРО"));
  EXPECT_EQ(Form22->CheckBox4->text(), U("Запрограммировать налоги"));
  EXPECT_EQ(Form22->Button1->text(), U("Продолжить"));
  EXPECT_EQ(Form22->Button2->text(), U("Отменить"));
  EXPECT_FALSE(Form22->ConfirmCancelled);
  EXPECT_EQ(Form36->windowTitle(), U("Результат операции"));
  EXPECT_FALSE(Form36->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(Form36->Button2->text(), U("Продолжить"));
  ShowModal(Form22, [] {
    Form22->CheckBox3->setChecked(true);
    SaveScreenshot(Form22, QStringLiteral("Form22"));
  });
}

TEST_F(FiscalProgrammingTest, EverythingCheckedProgramsTaxesThenFiscalThenRegNumbers) {
  Confirm(true, true, true);
  Program([] {
    // The grid holds texts and the wire holds numbers: "В" goes out as linked index 2 and
    // "Акцизный сбор (налож)" as type 9. The rate "7.5" is sent as typed, not padded to "7.50".
    ui::SetCell(Form37->StringGrid1, 5, 1, U("В"));
    ui::SetCell(Form37->StringGrid1, 2, 3, U("Акцизный сбор (налож)"));
    ui::SetCell(Form37->StringGrid1, 3, 3, U("7.5"));
    ui::SetCell(Form37->StringGrid1, 4, 3, U("Акциз"));
  });
  EXPECT_EQ(Wire(), (std::vector<Sent>{{0x47, W("135790;0;1;20.00;ПДВ_А;2;")},
                                       {0x47, W("135790;1;1;0.00;ПДВ_Б;-1;")},
                                       {0x47, W("135790;2;9;7.5;Акциз;-1;")},
                                       kFiscal,
                                       kRegNumbers}));
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0], Lines("успешно.", "успешно.", "успешно."));
  EXPECT_TRUE(presenter_.messages().isEmpty());
  EXPECT_EQ(Form37->Edit4->text(), U("0000"));
  // The register's own state shows that it took the fields apart and stored them, beyond the right
  // bytes being sent.
  auto lock = reg_.Lock();
  EXPECT_EQ(Fiscal().fiscalNumber, "1234567890");
  EXPECT_EQ(Fiscal().taxNumber, "210987654321");
  EXPECT_EQ(Fiscal().taxes[0].linked, 2);
  EXPECT_EQ(Fiscal().taxes[2].type, 9);
}

TEST_F(FiscalProgrammingTest, CancelSendsNothingAndShowsNoResult) {
  Confirm(true, true, true, &TForm22::Button2);
  Program();
  EXPECT_TRUE(Wire().empty());
  // Cancelling skips the result window too, unlike a run with nothing checked.
  EXPECT_TRUE(results_.empty());
  EXPECT_TRUE(Form22->ConfirmCancelled);
}

TEST_F(FiscalProgrammingTest, CloseBoxAndEscKeepTheLastChoice) {
  // Never pressed: the run goes on with the boxes as they are.
  OnModal(Form22, [] {
    Form22->CheckBox2->setChecked(true);
    // No button has been pressed yet, so the cancelled flag is still false and closing the dialog
    // counts as going on.
    Form22->close();
  });
  Program();
  EXPECT_EQ(Wire(), std::vector<Sent>{kFiscal});
  ASSERT_EQ(results_.size(), 1u);
  // After "Отменить", Esc leaves the dialog cancelled.
  Confirm(true, false, false, &TForm22::Button2);
  Program();
  OnModal(Form22, [] {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(Form22, &esc);
    EXPECT_FALSE(Form22->isVisible());
  });
  Program();
  // This one request is from the first run: neither the cancelled run nor the Esc run added to it.
  EXPECT_EQ(Wire().size(), 1u);
  EXPECT_EQ(results_.size(), 1u);
  // The flag belongs to the last button pressed, and Esc does not touch it.
  EXPECT_TRUE(Form22->ConfirmCancelled);
}

TEST_F(FiscalProgrammingTest, NothingCheckedSendsNothingAndSaysSo) {
  Confirm(false, false, false);
  Program();
  EXPECT_TRUE(Wire().empty());
  // An unchecked step is reported as not programmed, so the result window opens even when nothing
  // was sent.
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0], Lines("не программировался.", "не программировался.", "не программировались."));
}

// Each line of the result window is shown whole, the longest texts included.
TEST_F(FiscalProgrammingTest, EveryResultLineIsShownWhole) {
  const struct {
    bool fiscal, reg, taxes;
    const char* failing;  // a command the register refuses, or none
    const char* screenshot;
  } cases[] = {{false, false, false, nullptr, "Form36-not-programmed"},
               {true, true, true, nullptr, nullptr},
               {true, true, false, "\x45", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fiscal << c.reg << c.taxes);
    if (c.failing) Answer(static_cast<uint8_t>(c.failing[0]), "0006");
    Confirm(c.fiscal, c.reg, c.taxes);
    // Takes the place of the handler from SetUp, so results_ is not filled in this test.
    OnModal(Form36, [&] {
      // Lets the pending layout work finish; the widths read below would otherwise not be final.
      ui::ProcessMessages();
      for (QLabel* label : {Form36->Label1, Form36->Label2, Form36->Label3}) {
        SCOPED_TRACE(label->text().toStdString());
        // A label narrower than its size hint would cut its text; the next check keeps its right
        // edge inside the window.
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_LE(label->geometry().right(), Form36->contentsRect().right());
      }
      EXPECT_GE(Form36->width(), 325);
      if (c.screenshot) SaveScreenshot(Form36, QString::fromLatin1(c.screenshot));
    });
    Program();
    presenter_.clear();
  }
}

TEST_F(FiscalProgrammingTest, TaxesWithoutGroupsSendNothingAndSucceed) {
  // Replaces the three groups from SetUp. The tax step is chosen and has nothing to send, which
  // counts as success and not as "not programmed".
  Connect(0);
  Confirm(false, false, true);
  Program();
  EXPECT_TRUE(Wire().empty());
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0], Lines("не программировался.", "не программировался.", "успешно."));
}

TEST_F(FiscalProgrammingTest, EmptyNumbersGoAsEmptyFieldsAndThirteenDigitTaxNumberPasses) {
  Confirm(true, true, false);
  Program([] {
    Form37->Edit15->clear();
    Form37->Edit3->clear();
    // QLineEdit cuts text to its limit of 12 even when set from code, so the limit is raised
    // before the 13 digits go in.
    Form37->Edit1->setMaxLength(13);
    Form37->Edit1->setText(QStringLiteral("1234567890123"));
  });
  // An empty number keeps its semicolon, so the fields behind it hold their places.
  EXPECT_EQ(Wire(), (std::vector<Sent>{{0x43, "135790;;"}, {0x45, "135790;;1234567890123;"}}));
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0], Lines("успешно.", "успешно.", "не программировались."));
}

TEST_F(FiscalProgrammingTest, AFailedGroupStopsTheTaxesButTheNumbersFollow) {
  reg_.On(0x47, [](sim::Register& r, const sim::Request& q) {
    // Field 1 is the group index: group 0 is accepted and group 1 refused.
    return sim::MakeReply(r, {}, sim::Fields(q).Int(1) == 1 ? "0006" : "0000");
  });
  Confirm(true, true, true);
  Program();
  const std::vector<Sent> taxes = DefaultTaxes();
  // Group 2 is missing because the tax step stops at the refusal, yet 43h and 45h are still sent.
  EXPECT_EQ(Wire(), (std::vector<Sent>{taxes[0], taxes[1], kFiscal, kRegNumbers}));
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_EQ(presenter_.lastMessage(), U("Налог Б: \n  Неверный пароль доступа!"));
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0], Lines("успешно.", "успешно.", "ошибка."));
}

// A refused fiscal number is stricter than a refused tax group: 45h is not sent and the result
// window does not open.
TEST_F(FiscalProgrammingTest, ARefusedFiscalNumberEndsTheRunWithoutTheResult) {
  Answer(0x43, "0107");
  Confirm(true, true, true);
  Program();
  EXPECT_EQ(Wire(), Join(DefaultTaxes(), {kFiscal}));
  EXPECT_EQ(presenter_.messages(), QStringList{U("SetFiscalNumber Ошибка!  \n  Операция остановлена!")});
  EXPECT_EQ(Form37->Edit4->text(), U("0107"));
  EXPECT_TRUE(results_.empty());
}

TEST_F(FiscalProgrammingTest, AFiscalNumberTimeOutStopsTheRunAndTheResultSaysWhatRan) {
  Confirm(true, true, false);
  // Set before Program, so 43h, the first command of this run, already goes unanswered.
  Silence();
  Program();
  const std::vector<Sent> wire = Wire();
  ASSERT_FALSE(wire.empty());
  for (const Sent& s : wire) EXPECT_EQ(s, kFiscal);  // resends of 43h only, never 45h
  EXPECT_EQ(presenter_.messages(), QStringList{U("Таймаут устройства! SetFiscalNumber Ошибка!")});
  ASSERT_EQ(results_.size(), 1u);
  // The second line says "not programmed" although its box was checked: the run stopped before
  // reaching that step.
  EXPECT_EQ(results_[0], Lines("ошибка.", "не программировался.", "не программировались."));
}

TEST_F(FiscalProgrammingTest, RegNumbersTimeOutAndRefusal) {
  Confirm(false, true, false);
  Answer(0x45, "0206");
  Program();
  EXPECT_EQ(Wire(), std::vector<Sent>{kRegNumbers});
  EXPECT_EQ(presenter_.messages(), QStringList{U("Ошибка SetTaxIdNumber!")});
  EXPECT_EQ(Form37->Edit4->text(), U("0206"));
  EXPECT_TRUE(results_.empty());

  presenter_.clear();
  Silence();
  // No second Confirm is needed: the handler set at the start answers this dialog as well.
  Program();
  EXPECT_EQ(presenter_.messages(), QStringList{U("Таймаут устройства! SetTaxIdNumber Ошибка!")});
  // Only the timed-out run is counted here, since the refused one showed no result window.
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0], Lines("не программировался.", "ошибка.", "не программировались."));
}

// The three flags choose the steps, and fill spoils one value after Program has put in good ones.
struct CheckCase {
  const char* name;
  bool fiscal, reg, taxes;
  std::function<void()> fill;
  const char* message;  // the message, or the text it contains (contains = true)
  bool contains = false;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class FiscalProgrammingCheckTest : public FiscalProgrammingTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(FiscalProgrammingCheckTest, AFailingCheckOfAnyStepSendsNothing) {
  const CheckCase& c = GetParam();
  Confirm(c.fiscal, c.reg, c.taxes);
  Program(c.fill);
  // With all steps chosen, a bad name in the last group still leaves the wire empty, so the checks
  // are finished before the first 47h goes out.
  EXPECT_TRUE(Wire().empty());
  EXPECT_TRUE(results_.empty());
  // Exactly one message, so the run ends at the first check that fails.
  ASSERT_EQ(presenter_.messages().size(), 1);
  if (c.contains) {
    EXPECT_TRUE(presenter_.lastMessage().contains(U(c.message))) << presenter_.lastMessage().toStdString();
  } else {
    EXPECT_EQ(presenter_.lastMessage(), U(c.message));
  }
}

// Lengths just outside the accepted ones are tried: 9 and 11 for the fiscal number (10 is right),
// 11 for the ID (12), 11 and 14 for the tax number (12 or 13). The commission type is unknown
// because the connected model stops at code 9, and "Г" because it would be a fourth group out of
// three.
INSTANTIATE_TEST_SUITE_P(
    Cases, FiscalProgrammingCheckTest,
    ::testing::Values(
        CheckCase{"FiscalNine", true, true, true, [] { Form37->Edit15->setText(QStringLiteral("123456789")); },
                  "Неверная длина фискального номера, исправьте!"},
        CheckCase{"FiscalEleven", true, false, true,
                  [] {
                    // Without the higher limit the text would be cut to 10 digits and pass the
                    // check.
                    Form37->Edit15->setMaxLength(11);
                    Form37->Edit15->setText(QStringLiteral("12345678901"));
                  },
                  "Неверная длина фискального номера, исправьте!"},
        CheckCase{"IdEleven", true, true, true, [] { Form37->Edit3->setText(QStringLiteral("12345678901")); },
                  "Неверный длина идентификационного номера, исправьте!"},
        CheckCase{"TaxEleven", false, true, true, [] { Form37->Edit1->setText(QStringLiteral("12345678901")); },
                  "Неверный длина налогового номера, исправьте!"},
        CheckCase{"TaxFourteen", false, true, false,
                  [] {
                    // Raised to 14 because a cut to 12 digits would give a valid number.
                    Form37->Edit1->setMaxLength(14);
                    Form37->Edit1->setText(QStringLiteral("12345678901234"));
                  },
                  "Неверный длина налогового номера, исправьте!"},
        CheckCase{"RateNotANumber", false, false, true,
                  [] { ui::SetCell(Form37->StringGrid1, 3, 2, QStringLiteral("abc")); }, "Ставка налога (Налог Б)",
                  true},
        CheckCase{"NameWithSemicolon", true, true, true,
                  [] { ui::SetCell(Form37->StringGrid1, 4, 3, QStringLiteral("A;B")); }, "Наименование (Налог В)",
                  true},
        CheckCase{"UnknownType", false, false, true,
                  [] { ui::SetCell(Form37->StringGrid1, 2, 1, QStringLiteral("Вложенный комиссионный")); },
                  "Налог А: неизвестный тип налога \"Вложенный комиссионный\"!"},
        CheckCase{"UnknownLinked", false, false, true,
                  [] { ui::SetCell(Form37->StringGrid1, 5, 2, QStringLiteral("Г")); },
                  "Налог Б: неизвестная связанная налоговая группа \"Г\"!"},
        CheckCase{"FiscalWithLineFeed", true, false, false,
                  [] { Form37->Edit15->setText(QStringLiteral("12345\n7890")); }, "Фискальный номер", true},
        CheckCase{"PasswordWithSemicolon", false, true, false, [] { Form37->Edit8->setText(QStringLiteral("1;2")); },
                  "Пароль", true}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace windowtest
