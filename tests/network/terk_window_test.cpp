// The ТЕРК set-up window against the simulator: its pages and activation, the event
// schedule, the client server and the internal log with its file.
#include "network_window_fixture.h"

#include <QTabBar>
#include <QTimer>
#include <atomic>

#include "network/terk_window.h"
#include "sim/commands.h"
#include "support/settling_clock.h"
#include "ui/grid.h"

namespace windowtest {
namespace {

using ::testing::ElementsAre;

// Runs Form57 through its three pages: the events in a grid, the client server with its name, and
// the internal log, which is read record by record and saved as text. The first showing reads the
// network settings (D1, then DA) and sets TerkNetworkSettingsLoaded once that succeeds. Most tests
// go through WithWindow, which drops the activation's requests and messages before the action
// starts. The simulator's events and log are changed under its lock, and the buttons then have to
// fetch them with commands. Checks compare requests, cells and messages, each taken once and then
// forgotten.
class TerkWindowTest : public NetworkWindowTest {
 protected:
  // The base class resets the flags of the other windows but not this one. Without the reset, a
  // test would depend on whether an earlier one had already loaded the settings.
  void SetUp() override {
    network::TerkNetworkSettingsLoaded = false;
    NetworkWindowTest::SetUp();
  }
  // Runs the change at once, under the register's lock, on the part of the state that holds the
  // events and the log.
  void Diag(std::function<void(sim::NetworkDiagState&)> change) {
    WithNetwork([&](sim::NetworkState& n) { change(n.diag); });
  }
  // Makes events that differ from row to row. Event 8 gets date 150328, time 0918, period 0100 and
  // type 1 + 8 % 6 = 3. The time is "09" followed by 10 + i, so it is a valid minute only for
  // counts up to 50.
  void SetEvents(int count) {
    Diag([count](sim::NetworkDiagState& d) {
      d.events.clear();
      for (int i = 0; i < count; ++i)
        d.events.push_back({"1503" + std::to_string(20 + i % 10), "09" + std::to_string(10 + i), "0100",
                            std::to_string(1 + i % 6)});
    });
  }
  // The window shown with its activation done and its requests forgotten.
  void WithWindow(std::function<void()> action) {
    // Tests that check the activation itself call ShowModal directly, because its requests are
    // gone by the time this action runs.
    ShowModal(Form57, [&] {
      Sent();
      Messages();
      action();
    });
  }
  // Five cells give four bars, so a row with nothing in it reads "||||" rather than as an empty
  // text.
  static QString Row(int row) {
    QStringList cells;
    for (int col = 0; col < 5; ++col) cells.append(ui::Cell(Form57->StringGrid1, col, row));
    return cells.join(QLatin1Char('|'));
  }
};

TEST_F(TerkWindowTest, FirstShowingOpensOnTheServerPageReadsTheNetworkOnceThenKeepsTheLastPage) {
  EXPECT_EQ(Form57->windowTitle(), QStringLiteral("Терк"));
  EXPECT_EQ(Form57->Edit9->maxLength(), 98);
  ShowModal(Form57, [&] {
    EXPECT_EQ(Form57->PageControl1->currentWidget(), Form57->TabSheet2);
    // The two commands fill different edits: D1 the register's own settings, DA the server's
    // address and port.
    EXPECT_THAT(Sent(), ElementsAre("D1 135790;", "DA 135790;"));
    EXPECT_EQ(Form57->Edit4->text(), QStringLiteral("192.168.1.100"));
    EXPECT_EQ(Form57->Edit10->text(), QStringLiteral("30"));
    EXPECT_EQ(Form57->Edit11->text(), QStringLiteral("60"));
    EXPECT_EQ(Form57->Edit7->text(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(Form57->Edit8->text(), QStringLiteral("8080"));
    EXPECT_EQ(Form57->Edit12->text(), QStringLiteral("0000"));
    EXPECT_EQ(Row(0), QStringLiteral("#|Дата начала|Время начала|Период повтор.|Тип события"));
    // Before any event reading the rows already carry their numbers. After one, the rows beyond
    // the events are entirely blank.
    EXPECT_EQ(Row(9), QStringLiteral("9||||"));
    EXPECT_EQ(Form57->MaskEdit2->text(), QStringLiteral("01:00"));
    EXPECT_EQ(Form57->ComboBox1->currentIndex(), 0);
    // Lets pending layout and paint events run first, so that the picture shows the finished
    // window.
    ui::ProcessMessages();
    SaveScreenshot(Form57, QStringLiteral("Form57-2"));
    Form57->PageControl1->setCurrentWidget(Form57->TabSheet1);
    SetEvents(3);
    Form57->Button2->click();
    ui::ProcessMessages();
    SaveScreenshot(Form57, QStringLiteral("Form57-1"));
    Form57->PageControl1->setCurrentWidget(Form57->TabSheet3);
    Form57->Button7->click();
    ui::ProcessMessages();
    SaveScreenshot(Form57, QStringLiteral("Form57-3"));
  });
  EXPECT_TRUE(network::TerkNetworkSettingsLoaded);
  // The buttons pressed above left messages and requests behind. They are dropped so that Sent()
  // at the end covers only the second showing.
  Messages();
  TakeRequests();
  // The page left open last time is kept. The jump to TabSheet2 belongs to the first showing.
  ShowModal(Form57, [&] { EXPECT_EQ(Form57->PageControl1->currentWidget(), Form57->TabSheet3); });
  EXPECT_TRUE(Sent().empty());
}

TEST_F(TerkWindowTest, ActivationReadsAgainWhileTheNetworkFieldsDoNotDecode) {
  // The fifth field, 0a000001, has a lower-case digit and is refused. The flag, address, mask and
  // gateway before it are already in the controls, and DA is then not sent at all.
  Answer(0xD1, "0000", "1;C0A80164;FFFFFF00;C0A80101;0a000001;5000;1E00;3C00;");
  ShowModal(Form57, [&] {
    EXPECT_THAT(Sent(), ElementsAre("D1 135790;"));
    EXPECT_TRUE(Form57->CheckBox1->isChecked());
    EXPECT_EQ(Form57->Edit6->text(), QStringLiteral("192.168.1.1"));
  });
  EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kBadField)));
  EXPECT_FALSE(network::TerkNetworkSettingsLoaded);
  // The flag stayed false, so the next showing reads again and stops at the same field.
  ShowModal(Form57, [&] { EXPECT_THAT(Sent(), ElementsAre("D1 135790;")); });
}

struct GridCase {
  const char* name;
  int events;
  int rows;  // grid rows after the read, the header row included
};

// Inherits the window fixture and adds the parameter, so each count runs as a test of its own with
// a freshly set-up register.
class TerkGridTable : public TerkWindowTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(TerkGridTable, GridGrowsToTheCountAndKeepsNoStaleRow) {
  const GridCase& c = GetParam();
  // Fifteen events are read first, so the grid has been at its largest and full before the count
  // under test is read. Rows that weren't cleared or removed would then show.
  SetEvents(15);
  WithWindow([&] {
    Form57->Button2->click();  // fifteen events first
    Messages();
    Sent();
    SetEvents(c.events);
    Form57->Button2->click();
    // 8C returns the number of events and 8B is sent once for each, with an index from 0. With no
    // events 8C goes alone.
    std::vector<std::string> expected{"8C 135790;"};
    for (int i = 0; i < c.events; ++i) expected.push_back("8B 135790;" + std::to_string(i) + ";");
    EXPECT_EQ(Sent(), expected);
    EXPECT_EQ(Form57->Edit1->text(), QString::number(c.events));
    EXPECT_EQ(Form57->StringGrid1->rowCount(), c.rows);
    // A row must be blank exactly when it lies past the last event. Row 0 is the heading, so event
    // n stands in row n + 1.
    for (int row = 1; row < Form57->StringGrid1->rowCount(); ++row)
      EXPECT_EQ(Row(row).isEmpty() || Row(row) == QStringLiteral("||||"), row > c.events) << row;
    if (c.events >= 9) {
      // Row 9 is event 8: year 20 + 8, minute 10 + 8, type 1 + 8 % 6.
      EXPECT_EQ(Row(9), QStringLiteral("9|15.03.2028|09:18|01:00|3"));
    }
    if (c.events == 15) {
      // Row 15 is event 14: the year is 20 + 14 % 10 = 24, the minute 10 + 14 = 24 and the type 1
      // + 14 % 6 = 3.
      EXPECT_EQ(Row(15), QStringLiteral("15|15.03.2024|09:24|01:00|3"));
    }
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно!")));
    if (c.events == 15) {
      Form57->PageControl1->setCurrentWidget(Form57->TabSheet1);
      Form57->StringGrid1->scrollToBottom();
      ui::ProcessMessages();
      SaveScreenshot(Form57, QStringLiteral("Form57-1-15"));
    }
    // The last event's row is selected; the first row past the events is refused.
    if (c.events > 0) {
      // Edit3 holds the index that a deletion would send, which is one less than the row.
      Form57->StringGrid1->setCurrentCell(c.events, 1);
      EXPECT_EQ(Form57->Edit3->text(), QString::number(c.events - 1));
    }
    // With fifteen events the grid has no spare row, so there is nothing past the events to click
    // on.
    if (c.events + 1 < c.rows) {
      Form57->StringGrid1->setCurrentCell(c.events + 1, 1);
      EXPECT_EQ(Form57->Edit3->text(), QStringLiteral("-1"));
      EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Неправильно выбранная строка!")));
    }
  });
}

// The grid doesn't shrink below 14 rows, which is why no events and nine events give the same
// size. Fifteen events need 15 rows and the heading, hence 16.
INSTANTIATE_TEST_SUITE_P(Counts, TerkGridTable,
                         ::testing::Values(GridCase{"None", 0, 14}, GridCase{"Nine", 9, 14},
                                           GridCase{"Fifteen", 15, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerkWindowTest, SelectionVetoAndReadErrors) {
  SetEvents(3);
  WithWindow([&] {
    Form57->StringGrid1->setCurrentCell(1, 1);  // before any read: refused
    EXPECT_EQ(Form57->Edit3->text(), QStringLiteral("-1"));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Неправильно выбранная строка!")));
    // The refused click leaves the grid with no current row at all, as it was before.
    EXPECT_EQ(Form57->StringGrid1->currentRow(), -1);
    Form57->Button2->click();
    Messages();
    Form57->StringGrid1->setCurrentCell(2, 3);
    EXPECT_EQ(Form57->Edit3->text(), QStringLiteral("1"));
    EXPECT_TRUE(Messages().isEmpty());
    // Row 5 lies past the three events. The selection goes back to row 2, but Edit3 becomes -1, so
    // a deletion can't act on the row selected earlier.
    Form57->StringGrid1->setCurrentCell(5, 3);
    EXPECT_EQ(Form57->Edit3->text(), QStringLiteral("-1"));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Неправильно выбранная строка!")));
    EXPECT_EQ(Form57->StringGrid1->currentRow(), 2);
    Form57->StringGrid1->setCurrentCell(0, 2);  // the header row: never selected, no message
    EXPECT_EQ(Form57->StringGrid1->currentRow(), 2);
    EXPECT_TRUE(Messages().isEmpty());
    Sent();

    // The count itself fails, so no 8B follows. The message carries a reason after its heading,
    // and Edit2 shows the code.
    Answer(0x8C, "0102");
    Form57->Button2->click();
    EXPECT_THAT(Messages(), ElementsAre(Headed("Ошибка чтения информации о событиях:\n  ")));
    EXPECT_EQ(Form57->Edit2->text(), QStringLiteral("0102"));
    // The reply reports success, but its count isn't a number. This is treated like any other bad
    // field and again no event is requested.
    Answer(0x8C, "0000", "x;");
    Form57->Button2->click();
    EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kBadField)));
    EXPECT_THAT(Sent(), ElementsAre("8C 135790;", "8C 135790;"));
  });
}

// The test clock with a wall time of its own.
class FixedTimeClock : public testsupport::SettlingClock {
 public:
  explicit FixedTimeClock(QDateTime now) : SettlingClock(20), now_(std::move(now)) {}
  // Only the wall time is replaced, and it stands still, so the minute can't change between the
  // activation and the checks.
  QDateTime LocalNow() const override { return now_; }

 private:
  QDateTime now_;
};

TEST_F(TerkWindowTest, ActivationShowsTheStartTimeWholeAndAddSendsIt) {
  // The cases need padding in the hour, in the minute or in neither, including the hour after
  // midnight. Each must show all four digits and send them without the colon.
  const struct {
    QTime now;
    const char* shown;
    const char* sent;
  } cases[] = {{QTime(9, 5), "09:05", "0905"},  {QTime(10, 0), "10:00", "1000"},
               {QTime(0, 7), "00:07", "0007"},  {QTime(23, 59), "23:59", "2359"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    FixedTimeClock clock(QDateTime(QDate(2024, 3, 5), c.now));
    // The program now points at a local object, so clock_ must be put back before this round of
    // the loop ends.
    platform::SetClock(&clock);
    WithWindow([&] {
      EXPECT_EQ(Form57->DateTimePicker1->date(), QDate(2024, 3, 5));
      EXPECT_EQ(Form57->MaskEdit1->displayText(), QString::fromLatin1(c.shown));
      Form57->Button4->click();
      const std::vector<std::string> sent = Sent();
      // A failure here leaves only the lambda. The clock is therefore still put back below, before
      // the local one is destroyed.
      ASSERT_FALSE(sent.empty());
      // The date goes as day, month and two-digit year. 0100 is the 01:00 preset in MaskEdit2, and
      // 1 is the first entry of ComboBox1, counted from 1. Only the first request is compared,
      // because an addition also reads the list again.
      EXPECT_EQ(sent[0], std::string("8A 135790;050324;") + c.sent + ";0100;1;");
      Messages();
    });
    platform::SetClock(&clock_);
  }
}

TEST_F(TerkWindowTest, AddSendsTheHourZeroPaddedAndDeleteChecksTheIndex) {
  WithWindow([&] {
    Form57->PageControl1->setCurrentWidget(Form57->TabSheet1);
    Form57->DateTimePicker1->setDate(QDate(2024, 3, 5));
    Form57->MaskEdit1->setText(QStringLiteral("9:05"));  // as the activation writes it
    Form57->ComboBox1->setCurrentIndex(2);
    Form57->Button4->click();
    // Entry 2 of the list is sent as type 3. After 8A the window fetches the count and the events
    // anew, so the grid shows what the register holds rather than what was typed.
    EXPECT_THAT(Sent(), ElementsAre("8A 135790;050324;0905;0100;3;", "8C 135790;", "8B 135790;0;"));
    EXPECT_EQ(Row(1), QStringLiteral("1|05.03.2024|09:05|01:00|3"));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно! Событие добавлено!")));
    // A time without minutes is refused with one message before anything is sent.
    Form57->MaskEdit1->setText(QStringLiteral("12:"));
    Form57->Button4->click();
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Sent().empty());

    Form57->Edit3->setText(QStringLiteral("-1"));
    Form57->Button3->click();
    Form57->Edit3->setText(QStringLiteral("x"));
    Form57->Button3->click();
    // The two wrong texts have different messages: -1 is a number but not an index, x isn't a
    // number at all. Neither reaches the register.
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Неправильный индекс события!"),
                                        QStringLiteral("Некорректный номер удаляемого сообщения!")));
    EXPECT_TRUE(Sent().empty());
    Form57->Edit3->setText(QStringLiteral("0"));
    Form57->Button3->click();
    // The deletion is followed by a new count. It is 0, so there is no 8B, and the row that held
    // the event must be blanked.
    EXPECT_THAT(Sent(), ElementsAre("8D 135790;0;", "8C 135790;"));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно! Событие удалено!")));
    EXPECT_EQ(Row(1), QStringLiteral("||||"));
    EXPECT_EQ(Form57->Edit1->text(), QStringLiteral("0"));
    Form57->Button3->click();  // nothing left to delete
    EXPECT_THAT(Messages(), ElementsAre(Headed("Ошибка удаления события:\n  ")));
  });
}

TEST_F(TerkWindowTest, ServerReadSaysSuccessOnlyAfterGoodReadsAndSetSendsNameThenAddress) {
  // Index 8 is the server number that this window puts into its BF requests.
  WithNetwork([](sim::NetworkState& n) { n.domainNames[8] = {"terk.local", true}; });
  WithWindow([&] {
    Form57->Button5->click();
    // In this window a name read carries 0 in the name field, where the other two server windows
    // leave it empty.
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;8;0;0;0;", "DA 135790;"));
    EXPECT_EQ(Form57->Edit18->text(), QStringLiteral("terk.local"));
    EXPECT_TRUE(Form57->CheckBox3->isChecked());
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно!")));
    Answer(0xBF, "0102");
    Form57->Button5->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;8;0;0;0;", "DA 135790;"));
    EXPECT_EQ(Form57->Edit18->text(), QString());
    EXPECT_FALSE(Form57->CheckBox3->isChecked());
    // DA succeeded, but the failed name is enough to withhold the success message.
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда чтения DNS :\n  ")));
    Silence();
    Form57->Button5->click();
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда чтения DNS :\n  "),
                                        QStringLiteral("Ошибка выполнения команды. Таймаут")));
    // Ends the silence, and the Sent() after it drops the requests made meanwhile, so that the
    // checks on setting start from nothing.
    reg_.ClearFaults();
    Sent();

    Form57->Edit18->setText(QStringLiteral("t.example"));
    Form57->Edit7->setText(QStringLiteral("10.0.0.1"));
    Form57->Edit8->setText(QStringLiteral("8080"));
    Form57->CheckBox3->setChecked(true);
    // A bare success reply, so this part checks what the window sends and doesn't depend on how
    // the simulator stores the name.
    reg_.On(0xBF, [](sim::Register& r, const sim::Request&) { return sim::MakeReply(r); });
    Form57->Button6->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;8;1;t.example;1;", "DB 135790;0A000001;901F;"));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно!")));
    // The address is set after a refused name all the same, but that is no success.
    Answer(0xBF, "0102");
    Form57->Button6->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;8;1;t.example;1;", "DB 135790;0A000001;901F;"));
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда установки DNS :\n  ")));
    reg_.On(0xBF, [](sim::Register& r, const sim::Request&) { return sim::MakeReply(r); });
    Form57->Edit8->setText(QStringLiteral("70000"));
    Form57->Button6->click();
    // The port is checked only after the name has been sent, so DB is the one command held back.
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;8;1;t.example;1;"));
    EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kBadPort)));
    // A semicolon would end the field early, so the window refuses the text before sending the
    // name or the address.
    Form57->Edit9->setText(QStringLiteral("1;2"));
    Form57->Button5->click();
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Sent().empty());
  });
}

TEST_F(TerkWindowTest, WholeLogReadCountsABadRecordAndSavesNineValuesPerCrLfLine) {
  // Stands in for the simulator's own log command so that record 150 alone fails. Records are
  // numbered from 1, and a field that isn't a number becomes 0 and fails the range check.
  reg_.On(0xDF, [](sim::Register& r, const sim::Request& req) {
    if (sim::Fields(req).Text(1) == "150") return sim::MakeReply(r, {}, "0102");
    const auto n = sim::Fields(req).Int(1).value_or(0);
    const auto& log = r.State().network.diag.log;
    if (n < 1 || n > static_cast<long long>(log.size())) return sim::MakeReply(r, {}, sim::FieldRangeCode(2));
    std::string data;
    // A copy, so that writing the total into the fourth field doesn't alter the register's log.
    // That total is how the window learns that there are 300 records.
    std::vector<std::string> f = log[static_cast<size_t>(n - 1)];
    f[3] = std::to_string(log.size());
    for (const std::string& s : f) data += s + ";";
    return sim::MakeReply(r, data);
  });
  WithWindow([&] {
    Form57->PageControl1->setCurrentWidget(Form57->TabSheet3);
    // Text already in the memo is kept and the records go below it. The two Cyrillic letters also
    // show the encoding of the saved file.
    Form57->Memo1->setPlainText(QStringLiteral("Ёж"));
    Form57->Button7->click();
    const std::vector<sim::Request> sent = TakeRequests();
    // One request to learn the length and then 300 for the records. Both kinds use the same
    // command, which is why record 1 is asked for twice.
    ASSERT_EQ(sent.size(), 301u);
    EXPECT_EQ(sent[0].data, "135790;1;");
    EXPECT_EQ(sent[1].data, "135790;1;");
    EXPECT_EQ(sent[300].data, "135790;300;");
    EXPECT_EQ(Form57->Edit15->text(), QStringLiteral("300"));
    // Edit16 counts the failures and Edit17 the good records, 1 + 299 = 300. The progress bar
    // includes the failed one and so reaches its end.
    EXPECT_EQ(Form57->Edit16->text(), QStringLiteral("1"));
    EXPECT_EQ(Form57->Edit17->text(), QStringLiteral("299"));
    EXPECT_EQ(Form57->ProgressBar1->value(), 300);
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Чтение завершено!")));
    const QStringList lines = Form57->Memo1->toPlainText().split(QLatin1Char('\n'));
    // The line put in beforehand and the 299 good records. Record 150 leaves no line, so 151 comes
    // directly after 149.
    ASSERT_EQ(lines.size(), 300);
    EXPECT_EQ(lines[1], QStringLiteral("1;15.03.24 10:11;E1;0;srv;1;;ok;1;"));
    EXPECT_EQ(lines[149], QStringLiteral("149;15.03.24 10:59;E149;0;srv;1;;ok;149;"));
    EXPECT_EQ(lines[150], QStringLiteral("151;15.03.24 10:11;E151;0;srv;1;;ok;151;"));

    presenter_.answerFile(File("log"));
    Form57->Button8->click();
    const QByteArray bytes = ReadFile(File("log.txt"));
    // A8 and E6 are the two letters of the first memo line in Windows-1251.
    EXPECT_TRUE(bytes.startsWith("\xA8\xE6\r\n1;15.03.24 10:11;E1;0;srv;1;;ok;1;\r\n2;"));
    EXPECT_TRUE(bytes.endsWith("\r\n300;15.03.24 10:10;E300;0;srv;1;;ok;300;\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 300);
    // Equal to the count of CR LF, so no line ends in a bare LF.
    EXPECT_EQ(bytes.count('\n'), 300);
    // Leaves out the first line, which isn't a record, and the empty piece after the last LF. Each
    // remaining line has nine values, each closed by a semicolon.
    for (const QByteArray& line : bytes.split('\n').mid(1, 299)) EXPECT_EQ(line.count(';'), 9) << line.constData();
    EXPECT_TRUE(Messages().isEmpty());
  });
}

TEST_F(TerkWindowTest, LogReadStopsInTheMiddleAndChecksItsRangeFirst) {
  WithWindow([&] {
    QTimer stopper;
    // With interval 0 the timer fires whenever events are processed. The log reading does that as
    // it goes, which lets Button9 be pressed while Button7's click is still running.
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
      if (Form57->Edit17->text().toInt() >= 100) Form57->Button9->click();
    });
    stopper.start();
    Form57->Button7->click();
    stopper.stop();
    const size_t sent = TakeRequests().size();
    // One length request and at least 100 records. The upper bound leaves room for a few more
    // before the stop takes effect, without fixing their number.
    EXPECT_GE(sent, 101u);
    EXPECT_LT(sent, 120u);
    // Each request but the first, which asks for the length, gave a good record, so the count in
    // Edit17 is one less than the requests.
    EXPECT_EQ(Form57->Edit17->text().toInt() + 1, static_cast<int>(sent) - 1 + 1);
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Чтение остановлено!")));
    EXPECT_FALSE(Form57->LogReadRunning());
    EXPECT_TRUE(Form57->Button7->isEnabled());
    EXPECT_FALSE(Form57->Button9->isEnabled());

    // Turning off the whole-log choice enables the range edits and fills them with 1 and 9999.
    Form57->CheckBox2->setChecked(false);
    EXPECT_EQ(Form57->Edit13->text(), QStringLiteral("1"));
    EXPECT_EQ(Form57->Edit14->text(), QStringLiteral("9999"));
    EXPECT_TRUE(Form57->Edit13->isEnabled());
    // Zero, a negative number, a word and an empty text are refused on the window's own check,
    // before the length is asked for.
    for (const char* first : {"0", "-5", "x", ""}) {
      Form57->Edit13->setText(QString::fromUtf8(first));
      Form57->Button7->click();
      EXPECT_EQ(Messages().size(), 1) << first;
    }
    EXPECT_TRUE(Sent().empty());
    Diag([](sim::NetworkDiagState& d) { d.log = sim::SampleInternalLog(3); });
    // The first range starts after the last of three records, the second ends before it starts.
    // Both are judged only once the length is known, hence the single request for record 1.
    const char* const bounds[][2] = {{"5", "9999"}, {"2", "1"}};
    for (const auto& b : bounds) {
      Form57->Edit13->setText(QString::fromUtf8(b[0]));
      Form57->Edit14->setText(QString::fromUtf8(b[1]));
      Form57->Button7->click();
      EXPECT_THAT(Sent(), ElementsAre("DF 135790;1;"));
      EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Данные находятся вне выбранных границ. Ошибка.")));
    }
    Form57->Edit13->setText(QStringLiteral("2"));
    Form57->Edit14->setText(QStringLiteral("9999"));
    Form57->Button7->click();
    // The upper bound of 9999 is cut down to the three records that exist: one request for the
    // length, then records 2 and 3.
    EXPECT_THAT(Sent(), ElementsAre("DF 135790;1;", "DF 135790;2;", "DF 135790;3;"));
    EXPECT_EQ(Form57->Edit17->text(), QStringLiteral("2"));
    Messages();
    Form57->CheckBox2->setChecked(true);
    EXPECT_EQ(Form57->Edit13->text(), QString());
    EXPECT_FALSE(Form57->Edit14->isEnabled());
    // With an empty log the register refuses even record 1, so the window can't learn the length
    // and stops with that message.
    Diag([](sim::NetworkDiagState& d) { d.log.clear(); });
    Form57->Button7->click();
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Чтение длины очереди. Ошибка.")));
  });
}

}  // namespace
}  // namespace windowtest
