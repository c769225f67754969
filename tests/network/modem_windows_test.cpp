// The modem-state windows, the last acquirer session and the access test against the
// simulator: replies, faults, the controls they fill and keep, and the menu items.
#include "network_window_fixture.h"

#include "network/access_test_window.h"
#include "network/acquirer_session_window.h"
#include "network/modem_report_window.h"
#include "network/modem_state_window.h"

namespace windowtest {
namespace {

using ::testing::ElementsAre;

const char kTimeout[] = "Таймаут устройства! Ошибка!";
const char kModemFailure[] = "Состояние модема. Ошибка!";

// Shared helpers for four windows that treat a failed reply differently: some keep their old
// fields, some empty them and one shows what came with the error. The tests below fix these
// differences one by one.
class ModemWindowsTest : public NetworkWindowTest {
 protected:
  void Diag(std::function<void(sim::NetworkDiagState&)> change) {
    WithNetwork([&](sim::NetworkState& n) { change(n.diag); });
  }
  static QStringList Texts(std::initializer_list<QLineEdit*> edits) {
    QStringList out;
    for (QLineEdit* e : edits) out.append(e->text());
    return out;
  }
  static QString Bits() {
    QString out;
    // The boxes stand in bit order, not in the order of their numbers: CheckBox12 holds 0x04 and
    // CheckBox11 holds 0x08. Sorting the list would swap two bits in the text.
    for (QCheckBox* b : {Form51->CheckBox9, Form51->CheckBox10, Form51->CheckBox12, Form51->CheckBox11,
                         Form51->CheckBox13, Form51->CheckBox14, Form51->CheckBox15, Form51->CheckBox16})
      out += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return out;  // bit 0x01 first
  }
};

struct ModemReportCase {
  const char* name;
  std::vector<std::string> fields;
  QStringList shown44;  // Edit32, Edit35, Edit36, Edit37, Edit1
  const char* bits51;   // CheckBox9..CheckBox16 by bit, 0x01 first
};

class ModemReportTable : public ModemWindowsTest, public ::testing::WithParamInterface<ModemReportCase> {};

// Sends one set of reply fields through both windows. Form44 shows the state as received and puts
// separators into the dates; Form51 shows the dates raw and spreads the state byte over eight
// boxes. Their requests differ too: Form51 adds a field that is 1 while CheckBox8 is checked and 0
// otherwise.
TEST_P(ModemReportTable, BothWindowsReadTheReplyTheirWay) {
  const ModemReportCase& c = GetParam();
  Diag([&](sim::NetworkDiagState& d) { d.modemReport = c.fields; });
  ShowModal(Form44, [&] { Form44->Button2->click(); });
  EXPECT_THAT(Sent(), ElementsAre("EA 135790;"));
  EXPECT_EQ(Texts({Form44->Edit32, Form44->Edit35, Form44->Edit36, Form44->Edit37, Form44->Edit1}), c.shown44);
  Form51->CheckBox8->setChecked(true);
  ShowModal(Form51, [&] { Form51->Button28->click(); });
  EXPECT_THAT(Sent(), ElementsAre("EA 135790;1;"));
  EXPECT_EQ(Bits(), QString::fromLatin1(c.bits51));
  EXPECT_EQ(Form51->Edit7->text(), QStringLiteral("0000"));
  std::vector<std::string> f = c.fields;
  // A case may list fewer than five fields, and "OneDigit" has just one. Padding with empty
  // strings keeps f[1] to f[4] in range and matches the empty edits expected for absent fields.
  f.resize(5);
  EXPECT_EQ(Texts({Form51->Edit32, Form51->Edit35, Form51->Edit36, Form51->Edit37}),
            (QStringList{f[1].c_str(), f[2].c_str(), f[3].c_str(), f[4].c_str()}));
  EXPECT_TRUE(Messages().isEmpty());
}

// A5 reads the same from either end as bits, 10100101, so the bit order is fixed by the other
// rows: "G1" is 0x01 and sets the first box, and "1" is 0x10 and sets the fifth. An absent date
// still gets its separators, ": --", whereas the absent last field stays empty.
INSTANTIATE_TEST_SUITE_P(
    Replies, ModemReportTable,
    ::testing::Values(
        ModemReportCase{"Full", {"A5", "1503241030", "1703241030", "1403240915", "7"},
                        {"A5", "15-03-24 10:30", "17-03-24 10:30", "14-03-24 09:15", "7"}, "10100101"},
        ModemReportCase{"ShortDates", {"G1", "15032410", "150324", "", "0"},
                        {"G1", "15-03-24 10:", "15-03-24 :", ": --", "0"}, "10000000"},
        ModemReportCase{"EmptyState", {"", "1", "12", "123"}, {"", "1:- -", "12-: -", "12-3:- ", ""}, "00000000"},
        ModemReportCase{"OneDigit", {"1"}, {"1", ": --", ": --", ": --", ""}, "00001000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemWindowsTest, ModemStateWindowShowsFaultsInsteadOfFillingFromThem) {
  ShowModal(Form44, [&] {
    Form44->Button2->click();
    SaveScreenshot(Form44, QStringLiteral("Form44"));
  });
  Messages();
  // The error reply carries data as well. Its first field equals the one already shown, so it is
  // Edit1, still "1200" and not "4", that proves nothing was taken from it.
  Answer(0xEA, "0201", "A5;1;2;3;4;");
  ShowModal(Form44, [&] { Form44->Button2->click(); });
  EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kModemFailure)));
  EXPECT_EQ(Form44->Edit32->text(), QStringLiteral("A5"));
  EXPECT_EQ(Form44->Edit1->text(), QStringLiteral("1200"));
  reg_.AddFault(sim::Fault{sim::Fault::BadChecksum, -1});
  ShowModal(Form44, [&] { Form44->Button2->click(); });
  EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kModemFailure)));
  // The checksum fault has to go before the silence starts, so that the next click meets a pure
  // time-out. In this window a bad checksum gives the same message as an error code, but a
  // time-out has its own.
  reg_.ClearFaults();
  Silence();
  ShowModal(Form44, [&] { Form44->Button2->click(); });
  EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kTimeout)));
  EXPECT_EQ(Form44->Edit32->text(), QStringLiteral("A5"));
}

TEST_F(ModemWindowsTest, ModemReportErrorKeepsTheBitsAndTheForcedSendUsesTheDefaultPassword) {
  ShowModal(Form51, [&] {
    Form51->Button28->click();
    SaveScreenshot(Form51, QStringLiteral("Form51"));
  });
  EXPECT_THAT(Sent(), ElementsAre("EA 135790;0;"));
  EXPECT_EQ(Bits(), QStringLiteral("10100101"));
  // A state of "00" would clear all eight boxes if it were used. The code alone is taken over into
  // Edit7; the bits and dates stay from the good reply before.
  Answer(0xEA, "0201", "00;a;b;c;d;");
  ShowModal(Form51, [&] { Form51->Button28->click(); });
  EXPECT_EQ(Form51->Edit7->text(), QStringLiteral("0201"));
  EXPECT_EQ(Bits(), QStringLiteral("10100101"));
  EXPECT_EQ(Form51->Edit32->text(), QStringLiteral("150324"));
  EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kModemFailure)));
  Sent();

  // The text typed here must not turn up in the command below, which goes out with 135790 all the
  // same.
  Form51->Edit3->setText(QStringLiteral("999"));
  ShowModal(Form51, [&] { Form51->Button2->click(); });
  EXPECT_THAT(Sent(), ElementsAre("88 135790;21;1;"));
  EXPECT_EQ(Form51->Edit7->text(), QStringLiteral("0000"));
  EXPECT_TRUE(Messages().isEmpty());
  {
    // The simulator's state is read under its lock, and the braces release the lock before the
    // next command needs an answer.
    auto lock = reg_.Lock();
    EXPECT_EQ(reg_.State().service.serviceCounters[21], 1);
  }
  Silence();
  ShowModal(Form51, [&] { Form51->Button2->click(); });
  EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kTimeout)));
  // A time-out brings no new code, so the one from the command before remains.
  EXPECT_EQ(Form51->Edit7->text(), QStringLiteral("0000"));
}

TEST_F(ModemWindowsTest, LastSessionShowsFieldsThenJudgesAndEmptiesOnTimeout) {
  ShowModal(Form53, [&] {
    Form53->Button2->click();
    SaveScreenshot(Form53, QStringLiteral("Form53"));
  });
  EXPECT_THAT(Sent(), ElementsAre("FC 135790;"));
  EXPECT_EQ(Form53->Edit1->text(), QStringLiteral("15.03.2024"));
  EXPECT_EQ(Form53->Edit2->text(), QStringLiteral("12:30"));
  EXPECT_TRUE(Messages().isEmpty());
  // Unlike the modem windows above, this one shows the date and time of a refused reply first and
  // then reports the error. A time-out empties both, yet leaves the last code, 0103, in Edit7.
  Answer(0xFC, "0103", "01.01.2024;09:00;");
  ShowModal(Form53, [&] { Form53->Button2->click(); });
  EXPECT_EQ(Form53->Edit7->text(), QStringLiteral("0103"));
  EXPECT_EQ(Form53->Edit1->text(), QStringLiteral("01.01.2024"));
  EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kModemFailure)));
  Silence();
  ShowModal(Form53, [&] { Form53->Button2->click(); });
  EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kTimeout)));
  EXPECT_EQ(Form53->Edit1->text(), QString());
  EXPECT_EQ(Form53->Edit2->text(), QString());
  EXPECT_EQ(Form53->Edit7->text(), QStringLiteral("0103"));
}

TEST_F(ModemWindowsTest, AccessTestFillsOnlyFromAGoodReply) {
  SetRegisterStatus({0x01, 0x00, 0x00, 0x00, 0x02, 0x00});
  // The six fields alternate between an address and a flag. A box is checked for exactly "1": the
  // "01" and "yes" here leave theirs clear. The empty address is shown as it is.
  Diag([](sim::NetworkDiagState& d) { d.accessTest = {"10.0.0.5:8080", "1", "192.168.1.20:9000", "01", "", "yes"}; });
  ShowModal(Form62, [&] {
    Form62->Button1->click();
    SaveScreenshot(Form62, QStringLiteral("Form62"));
  });
  EXPECT_THAT(Sent(), ElementsAre("97 135790;"));
  EXPECT_EQ(Texts({Form62->Edit1, Form62->Edit2, Form62->Edit4, Form62->Edit3}),
            (QStringList{"10.0.0.5:8080", "192.168.1.20:9000", "", "0000"}));
  EXPECT_TRUE(Form62->CheckBox1->isChecked());
  EXPECT_FALSE(Form62->CheckBox4->isChecked());
  EXPECT_FALSE(Form62->CheckBox2->isChecked());
  EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно!")));

  Silence();
  ShowModal(Form62, [&] { Form62->Button1->click(); });
  EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Тест доступа к удаленным серверам:\n  Таймаут устройства! Ошибка!")));
  EXPECT_EQ(Form62->Edit1->text(), QStringLiteral("10.0.0.5:8080"));
  // The register status comes with a reply, so a time-out empties it although the addresses stay.
  EXPECT_EQ(Form62->Edit5->text(), QString());
  reg_.ClearFaults();

  Diag([](sim::NetworkDiagState& d) { d.accessTest = {"1.1.1.1:1", "1"}; });
  reg_.AddFault(sim::Fault{sim::Fault::BadChecksum, -1});
  ShowModal(Form62, [&] { Form62->Button1->click(); });
  EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Тест доступа к удаленным серверам:\n  Ошибка приема данных! "
                                                     "Неверная контрольная сумма!")));
  EXPECT_EQ(Form62->Edit1->text(), QStringLiteral("10.0.0.5:8080"));  // no fields from a bad frame
  EXPECT_EQ(Form62->Edit5->text(), QStringLiteral("01 00 00 00 02 00"));
  reg_.ClearFaults();

  ShowModal(Form62, [&] { Form62->Button1->click(); });  // two fields: the rest emptied
  EXPECT_EQ(Texts({Form62->Edit1, Form62->Edit2, Form62->Edit4}), (QStringList{"1.1.1.1:1", "", ""}));
  EXPECT_TRUE(Form62->CheckBox1->isChecked());
  Messages();

  // An error code in an intact frame empties the addresses and boxes even though data came with
  // it, whereas the damaged frame above left them alone. The status is shown in both cases.
  Answer(0x97, "0102", "9.9.9.9:9;1;");
  ShowModal(Form62, [&] {
    Form62->Button1->click();
    Form62->Button3->click();
  });
  EXPECT_EQ(Form62->Edit3->text(), QStringLiteral("0102"));
  EXPECT_EQ(Texts({Form62->Edit1, Form62->Edit2, Form62->Edit4}), (QStringList{"", "", ""}));
  EXPECT_FALSE(Form62->CheckBox1->isChecked());
  EXPECT_EQ(Form62->Edit5->text(), QStringLiteral("01 00 00 00 02 00"));
  EXPECT_THAT(Messages(), ElementsAre(Headed("Тест доступа к удаленным серверам:\n  ")));
}

// "?" shows the last reply as it stands: nothing is sent and StatusAvailable keeps its value.
TEST_F(ModemWindowsTest, AccessTestQuestionMarkLeavesStatusAvailableAsItWas) {
  // Both values are tried because a single one could match whatever the click might have stored.
  for (const bool available : {false, true}) {
    SCOPED_TRACE(available);
    // Drops the first pass's windows from the record, so that each pass is compared with the same
    // two names.
    presenter_.shown.clear();
    Form2->StatusAvailable = available;
    ShowModal(Form62, [&] {
      // Takes away whatever was sent up to this point, so that the check after the showing covers
      // the click alone.
      TakeRequests();
      Form62->SpeedButton2->click();
    });
    EXPECT_EQ(Form2->StatusAvailable, available);
    EXPECT_EQ(ModalsShown(), (std::vector<QString>{QStringLiteral("Form62"), QStringLiteral("Form5")}));
    EXPECT_TRUE(TakeRequests().empty());
  }
}

TEST_F(ModemWindowsTest, MenuItemsShowTheirWindowsAndModemStateFollowsTheModel) {
  Form1->N44->trigger();
  Form1->N38->trigger();
  Form1->N34->trigger();
  Form1->ModelName = QStringLiteral("GLD-5602");
  QString caption;
  // The title has to be caught while the window is up: once it has closed, the model is gone from
  // the end of it, as the last check shows. The same menu item opens Form44 for one model and
  // Form51 for the other.
  OnModal(Form44, [&] { caption = Form44->windowTitle(); });
  Form1->N43->trigger();
  Form1->ModelName = QStringLiteral("BXR-30L");
  Form1->N43->trigger();
  EXPECT_EQ(ModalsShown(), (std::vector<QString>{"Form53", "Form62", "Form57", "Form44", "Form51"}));
  EXPECT_EQ(caption, QStringLiteral("Состояние модема для GLD-5602"));
  EXPECT_EQ(Form44->windowTitle(), QStringLiteral("Состояние модема для "));
  Messages();
}

}  // namespace
}  // namespace windowtest
