// The ДОЛМ window against the simulator: the recipient parameters (5Ah) and the
// additional daily reports (A6h), their messages, and the checks of the typed texts.
#include "support/window_fixture.h"

#include "sales/dolm_window.h"
#include "sim/commands.h"

namespace windowtest {
namespace {

// Fills the edits of Form58, presses one of its two buttons and compares the request the simulated
// register got and the message shown. Button2 sends the recipient parameters and Button3 the
// additional report, and both take the password from Edit9. The window refuses separators, control
// characters and overlong texts itself, without sending; empty texts and bad values go out and are
// refused by the register. Requests stay recorded and silence stays on within a test, so the order
// of the steps matters.
class DolmWindowTest : public WindowTest {
 protected:
  static void FillRecipient(const char* code, const char* type) {
    // Only the code and the type vary; the other four texts are fixed and hold Cyrillic letters,
    // so they also test the conversion to the register's bytes.
    Form58->Edit1->setText(QString::fromUtf8(code));
    Form58->Edit2->setText(QString::fromUtf8(type));
    Form58->Edit3->setText(QStringLiteral("Шевченко"));
    Form58->Edit4->setText(QStringLiteral("Тарас"));
    Form58->Edit5->setText(QStringLiteral("Григорович"));
    Form58->Edit6->setText(QStringLiteral("АА123456"));
  }
};

TEST_F(DolmWindowTest, MenuItemShowsTheWindowWithItsHints) {
  Form1->N35->trigger();
  ASSERT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form58")});
  EXPECT_EQ(Form58->windowTitle(), QStringLiteral("ДОЛМ"));
  EXPECT_EQ(Form58->GroupBox1->title(), QStringLiteral("Параметры получателей"));
  EXPECT_EQ(Form58->GroupBox2->title(), QStringLiteral("Печать дополнительных дневных отчетов"));
  EXPECT_EQ(Form58->Edit9->text(), QString::fromLatin1(kPassword));
  EXPECT_EQ(Form58->Edit9->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form58->Edit7->text(), QStringLiteral("0"));
  EXPECT_EQ(Form58->Edit2->toolTip(), QStringLiteral("0 - юридическая лицо\n1 - физическое лицо"));
  EXPECT_EQ(Form58->Edit7->toolTip(),
            QStringLiteral("0 - по отделам\n1 - по операторам\n2 - резерв\n3 - параметры Ethernet-сети\n4 - по получателям"));
  EXPECT_EQ(Form58->Edit6->toolTip(), QStringLiteral("Или налоговый номер или номер серии паспорта"));
  // Filled after the checks of the opening values, only for the screenshot.
  FillRecipient("12", "1");
  ShowModal(Form58, [] { SaveScreenshot(Form58, QStringLiteral("Form58")); });
}

TEST_F(DolmWindowTest, RecipientParametersGoInTheirSevenPositions) {
  FillRecipient("12", "1");
  ShowModal(Form58, [] { Form58->Button2Click(); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно! Параметры установлены!"));
  EXPECT_EQ(LastRequest().cmd, 0x5A);
  // The expected text goes through W because it is not plain ASCII; the other tests compare their
  // ASCII data directly.
  EXPECT_EQ(LastRequest().data, W("135790;12;1;Шевченко;Тарас;Григорович;АА123456;"));
  // The code 12 is the key of the entry, so the stored text starts with the type.
  EXPECT_EQ(reg_.State().sales.recipients.at(12), W("1;Шевченко;Тарас;Григорович;АА123456;"));
  EXPECT_EQ(Form58->Edit3->text(), QStringLiteral("Шевченко"));  // nothing written back
}

TEST_F(DolmWindowTest, RecipientRefusalsShowThePrefixAndTheReason) {
  // All edits empty: the password and seven separators; the register refuses the code.
  for (QLineEdit* e : {Form58->Edit1, Form58->Edit2, Form58->Edit3, Form58->Edit4, Form58->Edit5, Form58->Edit6})
    e->clear();
  ShowModal(Form58, [] { Form58->Button2Click(); });
  // Empty edits keep their separators, so the count of positions does not depend on what was
  // typed.
  EXPECT_EQ(LastRequest().data, "135790;;;;;;;");
  EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Ошибка установки параметров получателей:\n  ")));
  // Together with the check above this proves that some reason follows the prefix, without fixing
  // its words.
  EXPECT_NE(presenter_.lastMessage(), QStringLiteral("Ошибка установки параметров получателей:\n  "));

  // Valid values again, so that silence is the only cause left for the error.
  FillRecipient("1", "0");
  Silence();
  ShowModal(Form58, [] { Form58->Button2Click(); });
  EXPECT_EQ(presenter_.lastMessage(),
            QStringLiteral("Ошибка установки параметров получателей:\n  Таймаут устройства! Ошибка!"));
}

TEST_F(DolmWindowTest, AdditionalReportWithDefaultsAndRefused) {
  reg_.State().sales.nonFiscalOpen = true;  // where the simulated register prints these reports
  ShowModal(Form58, [] { Form58->Button3Click(); });
  EXPECT_EQ(LastRequest().cmd, 0xA6);
  // The report type 0 is the window's default, and the empty positions after it are still sent.
  EXPECT_EQ(LastRequest().data, "135790;0;;;");
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно!"));

  // 7 lies outside the 0 to 4 listed in the hint, and the password is cleared as well. The window
  // passes both on unchecked, and the test does not say which of them the register objects to.
  Form58->Edit7->setText(QStringLiteral("7"));
  Form58->Edit9->clear();
  ShowModal(Form58, [] { Form58->Button3Click(); });
  EXPECT_EQ(LastRequest().data, ";7;;;");
  EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Ошибка печати дополнительных отчетов\n  ")));
  EXPECT_NE(presenter_.lastMessage(), QStringLiteral("Ошибка печати дополнительных отчетов\n  "));

  Silence();
  ShowModal(Form58, [] { Form58->Button3Click(); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка печати дополнительных отчетов\n  Таймаут устройства! Ошибка!"));
}

TEST_F(DolmWindowTest, UnsafeOrOverlongTextsAreRefusedUnsent) {
  // The flag picks the button to press, and field is the name the message must contain for that
  // edit. The overlong texts are one character above what the end of this test accepts: 41 against
  // 40, 21 against 20 and 11 against 10.
  const struct {
    QLineEdit* edit;
    QString text;
    bool recipient;
    const char* field;
  } cases[] = {
      {Form58->Edit3, QStringLiteral("a;b"), true, "Счет"},
      {Form58->Edit6, QStringLiteral("a\x01"), true, "Код ЕДРПОМ"},
      {Form58->Edit4, QString(41, QLatin1Char('x')), true, "Название банка"},
      {Form58->Edit9, QString(21, QLatin1Char('1')), true, "Пароль"},
      {Form58->Edit8, QStringLiteral("1;"), false, "Доп. парам. 1 (резерв)"},
      {Form58->Edit7, QString(11, QLatin1Char('0')), false, "Тип отчета"},
  };
  for (const auto& c : cases) {
    // Together with the next three lines this restores every edit the table spoils, so the cases
    // do not depend on their order.
    FillRecipient("1", "0");
    Form58->Edit9->setText(QString::fromLatin1(kPassword));
    Form58->Edit7->setText(QStringLiteral("0"));
    Form58->Edit8->clear();
    c.edit->setText(c.text);
    // Empties the record, so the check below sees only this press.
    TakeRequests();
    ShowModal(Form58, [&] { c.recipient ? Form58->Button2Click() : Form58->Button3Click(); });
    EXPECT_TRUE(Requests().empty()) << c.field;
    EXPECT_TRUE(presenter_.lastMessage().contains(QString::fromUtf8(c.field))) << c.field;
  }
  // The longest texts allowed still fit a frame.
  for (QLineEdit* e : {Form58->Edit3, Form58->Edit4, Form58->Edit5, Form58->Edit6}) e->setText(QString(40, QLatin1Char('x')));
  Form58->Edit9->setText(QString(20, QLatin1Char('1')));
  // Ten characters with leading zeros, which have to reach the register as typed for the size
  // below to come out.
  Form58->Edit1->setText(QStringLiteral("0000009999"));
  Form58->Edit2->setText(QStringLiteral("0000000000"));
  TakeRequests();
  ShowModal(Form58, [] { Form58->Button2Click(); });
  ASSERT_EQ(Requests().size(), 1u);
  // The password takes 20, the code and the type 10 each and the four texts 160, which is 200;
  // seven separators make 207. The letters are ASCII, so each is one byte.
  EXPECT_EQ(LastRequest().data.size(), 207u);
}

}  // namespace
}  // namespace windowtest
