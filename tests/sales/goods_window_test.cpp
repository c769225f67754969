// The goods window against the simulator: loading a goods file through the dialog,
// programming the list line by line with 24h, refused, failing and silent lines,
// clearing, and its menu item.
#include "support/window_fixture.h"

#include <QStatusBar>
#include <algorithm>

#include "platform/cp1251.h"
#include "sales/goods_window.h"

namespace windowtest {
namespace {

// Runs Form20 with the simulated register behind it. Tests act inside WithWindow while the window
// is shown, then compare the presenter's messages, the requests sent and the register's goods
// table.
class GoodsWindowTest : public WindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form20, std::move(action)); }

  // Writes a file into the working folder; returns its path.
  QString WriteFile(const QString& name, const std::string& bytes) const {
    const QString path = ws_.Path(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The length is passed on its own, so bytes of any value are written in full. The QFile closes
    // as the function returns, which puts the data on disk before the window opens the file.
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }

  // Returns a copy made while the lock is still held, so the caller can look through it without
  // racing the simulator.
  std::map<long long, std::string> GoodsTable() {
    auto lock = reg_.Lock();
    return reg_.State().sales.goodsPayments.goods;
  }

  static QStringList Lines(std::initializer_list<const char*> utf8) {
    QStringList out;
    for (const char* line : utf8) out.append(QString::fromUtf8(line));
    return out;
  }

  // Besides collecting the data, this checks that each request is 24h, so a test that compares the
  // result also shows that no other command went out in between.
  static std::vector<std::string> DataOf(const std::vector<sim::Request>& requests) {
    std::vector<std::string> out;
    for (const sim::Request& r : requests) {
      EXPECT_EQ(r.cmd, 0x24);
      out.push_back(r.data);
    }
    return out;
  }
};

TEST_F(GoodsWindowTest, MenuItemShowsTheWindowWithItsControls) {
  Form1->N7->trigger();
  ASSERT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form20")});
  EXPECT_EQ(Form20->windowTitle(), QStringLiteral("Загрузка артикулов в регистратор"));
  EXPECT_EQ(Form20->Label1->text(), QStringLiteral("Товары для программирования"));
  EXPECT_EQ(Form20->Label2->text(), QStringLiteral("Пароль: "));
  EXPECT_EQ(Form20->Edit1->text(), QString::fromLatin1(kPassword));
  EXPECT_EQ(Form20->Edit1->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form20->Button1->text(), QStringLiteral("Загрузить"));
  EXPECT_EQ(Form20->Button2->text(), QStringLiteral("Записать в регистратор"));
  EXPECT_EQ(Form20->Button3->text(), QStringLiteral("Очистить"));
  EXPECT_EQ(Form20->Button4->text(), QStringLiteral("Закрыть"));
  EXPECT_TRUE(Form20->GoodsFileName().isEmpty());
  EXPECT_EQ(Form20->ProgressBar1->value(), 0);
}

TEST_F(GoodsWindowTest, LoadReplacesTheListWithTheFileAndKeepsItsName) {
  const QString path = WriteFile(QStringLiteral("goods.art"),
                                 W("1;Хліб;12.50;1;1;\r\n\r\n3;Молоко;20.00;2;1;\r\n"));
  // One answer serves one dialog. The second click on Button1 finds none left and acts as a
  // cancelled dialog.
  presenter_.answerFile(path);
  WithWindow([&] {
    // Text already in the list shows that loading replaces it and does not append.
    Form20->Memo1->setPlainText(QStringLiteral("old line\n"));
    Form20->Button1->click();
    EXPECT_EQ(Form20->Label3->text(), path);
    EXPECT_EQ(Form20->GoodsList(), Lines({"1;Хліб;12.50;1;1;", "", "3;Молоко;20.00;2;1;"}));
    SaveScreenshot(Form20, QStringLiteral("Form20"));
    // A cancelled dialog changes nothing.
    Form20->Button1->click();
    EXPECT_EQ(Form20->Label3->text(), path);
    EXPECT_EQ(Form20->GoodsList().size(), 3);
  });
  ASSERT_EQ(presenter_.shown.size(), 3u);  // two dialogs and the modal window
  // Entry 0 is the modal window itself, recorded before the dialogs opened from it.
  const ui::Shown& dialog = presenter_.shown[1];
  EXPECT_EQ(dialog.kind, ui::Shown::OpenFile);
  // Both spellings are needed where file names are matched by case; otherwise GOODS.ART or
  // goods.art would be hidden in the dialog.
  EXPECT_TRUE(dialog.caption.contains(QStringLiteral("*.ART")) && dialog.caption.contains(QStringLiteral("*.art")))
      << dialog.caption.toStdString();
  EXPECT_TRUE(presenter_.messages().isEmpty());
  EXPECT_TRUE(Requests().empty());
}

TEST_F(GoodsWindowTest, AFileThatCannotBeReadIsReportedAndTheListKept) {
  const QString path = ws_.Path(QStringLiteral("missing.ART"));
  presenter_.answerFile(path);
  WithWindow([&] {
    Form20->Memo1->setPlainText(QStringLiteral("kept\n"));
    Form20->Button1->click();
    // The label takes the chosen path even though the read fails; only the list stays as it was.
    EXPECT_EQ(Form20->Label3->text(), path);
    EXPECT_EQ(Form20->GoodsList(), QStringList{QStringLiteral("kept")});
  });
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Не удалось открыть файл \"") + path + "\": "));
}

TEST_F(GoodsWindowTest, TenLinesWithARefusedAndAFailingLineAreAllTriedAndCounted) {
  const QString path = WriteFile(QStringLiteral("TEN.ART"),
                                 W("1;Хліб;12.50;1;1;\r\n"
                                   "2;Молоко;20.00;1;1;\r\n"
                                   "3;Сир;95.00;1;1;\r\n"
                                   "4;Refused\tline;1.00;1;1;\r\n"
                                   "5;Масло;60.00;1;1;\r\n"
                                   "6;Кава;150.00;2;1;\r\n"
                                   "X7;Failing;1.00;1;1;\r\n"
                                   "8;Чай;45.00;2;1;\r\n"
                                   "9;Цукор;30.00;1;1;\r\n"
                                   "10;Сіль;8.00;1;1;"));
  presenter_.answerFile(path);
  WithWindow([&] {
    Form20->Button1->click();
    // A failed ASSERT here leaves only the lambda, and the checks after WithWindow still run. That
    // is why the number of requests is asserted again before they are indexed.
    ASSERT_EQ(Form20->GoodsList().size(), 10);
    Form20->Button2->click();
    EXPECT_EQ(Form20->ProgressBar1->maximum(), 10);
    // Progress counts the lines tried, refused ones included, so it reaches the maximum despite
    // two failures.
    EXPECT_EQ(Form20->ProgressBar1->value(), 10);
    EXPECT_TRUE(Form20->StatusBar1->currentMessage().isEmpty());
  });
  EXPECT_EQ(presenter_.messages(),
            QStringList{QStringLiteral("Завершено\nНе записано строк: 2, первая из них - строка 4.")});
  const std::vector<std::string> sent = DataOf(Requests());
  ASSERT_EQ(sent.size(), 9u);
  EXPECT_EQ(sent[0], W("135790;1;Хліб;12.50;1;1;"));
  EXPECT_EQ(sent[3], W("135790;5;Масло;60.00;1;1;"));
  EXPECT_EQ(sent[5], "135790;X7;Failing;1.00;1;1;");
  EXPECT_EQ(sent[8], W("135790;10;Сіль;8.00;1;1;"));
  const std::map<long long, std::string> goods = GoodsTable();
  std::vector<long long> codes;
  for (const auto& [code, record] : goods) codes.push_back(code);
  // The map is sorted by code, so this compares which goods were stored, not the order they were
  // sent in.
  EXPECT_EQ(codes, (std::vector<long long>{1, 2, 3, 5, 6, 8, 9, 10}));
  EXPECT_EQ(goods.at(6), W("6;Кава;150.00;2;1;"));
  ASSERT_NE(Form2->LastReply, nullptr);
  EXPECT_EQ(Form2->LastReply->Request, W("135790;10;Сіль;8.00;1;1;"));
}

TEST_F(GoodsWindowTest, ARegisterThatFallsSilentEndsTheRunAtThatLine) {
  const struct {
    const char* name;
    int lines;
    int refusedLine;  // answered with an error code (0: none)
    int silentFrom;   // the first line the register does not answer
    const char* message;
  } cases[] = {
      {"silent from line 3 of 1000", 1000, 0, 3,
       "Ошибка! Таймаут устройства! Запись прервана на строке 3.\n"
       "Записано строк: 2 из 1000, первая не записанная - строка 3."},
      {"a refused line before the silence", 10, 2, 4,
       "Ошибка! Таймаут устройства! Запись прервана на строке 4.\n"
       "Записано строк: 2 из 10, первая не записанная - строка 2."},
      {"silent from the first line", 2, 0, 1,
       "Ошибка! Таймаут устройства! Запись прервана на строке 1.\n"
       "Записано строк: 0 из 2, первая не записанная - строка 1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty state: old messages and requests would spoil the comparisons,
    // the previous fault would silence the register too early, and goods left in the table would
    // falsify its size.
    presenter_.clear();
    TakeRequests();
    reg_.ClearFaults();
    {
      auto lock = reg_.Lock();
      reg_.State().sales.goodsPayments.goods.clear();
    }
    QStringList records;
    // The X in front of the refused line makes its code no number, which the register answers with
    // an error. The line is still sent, so line numbers and request numbers stay equal.
    for (int n = 1; n <= c.lines; ++n)
      records << (n == c.refusedLine ? QStringLiteral("X") : QString()) + QStringLiteral("%1;Goods;1.00;1;1;").arg(n);
    sim::Fault silent{sim::Fault::Silence, -1};
    silent.after = c.silentFrom - 1;
    reg_.AddFault(silent);
    WithWindow([&] {
      // The notice outlives a closed window, so without this the check below could pass on the
      // text of the previous case.
      Form20->StatusBar1->clearMessage();
      Form20->Memo1->setPlainText(records.join(QLatin1Char('\n')));
      Form20->Button2->click();
      EXPECT_EQ(Form20->StatusBar1->currentMessage(), QStringLiteral("Ошибка! Таймаут устройства! "));
      EXPECT_EQ(Form20->ProgressBar1->maximum(), c.lines);
      EXPECT_EQ(Form20->ProgressBar1->value(), c.silentFrom);
    });
    EXPECT_EQ(presenter_.messages(), QStringList{QString::fromUtf8(c.message)});
    // The lines before, then the silent line (with any resend of the link): nothing after it.
    const std::vector<std::string> sent = DataOf(TakeRequests());
    ASSERT_GE(sent.size(), static_cast<size_t>(c.silentFrom));
    std::vector<std::string> expected;
    for (size_t n = 1; n <= sent.size(); ++n) {
      const int line = std::min(static_cast<int>(n), c.silentFrom);
      expected.push_back(platform::ToCp1251(QStringLiteral("135790;") + records[line - 1]));
    }
    // Comparing inside EXPECT_TRUE keeps a failure short: it prints the count and the last
    // request, not two whole vectors. The assertion above ensures that sent has a last element.
    EXPECT_TRUE(sent == expected) << "sent " << sent.size() << " requests, the last " << sent.back();
    // The lines before the silent one are stored, less a refused one: 4 - 1 - 1 = 2 in the second
    // case.
    EXPECT_EQ(GoodsTable().size(), static_cast<size_t>(c.silentFrom - 1 - (c.refusedLine > 0 ? 1 : 0)));
  }
  // The notice stays until a later time-out writes it again.
  reg_.ClearFaults();
  presenter_.clear();
  WithWindow([&] {
    Form20->Memo1->setPlainText(QStringLiteral("3;C;3.00;1;1;\n"));
    Form20->Button2->click();
    EXPECT_EQ(Form20->StatusBar1->currentMessage(), QStringLiteral("Ошибка! Таймаут устройства! "));
  });
  EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Завершено")});
}

TEST_F(GoodsWindowTest, WithoutALinkTheRunEndsAtTheFirstLine) {
  Form1->SetIsConnected(false);
  WithWindow([&] {
    Form20->Memo1->setPlainText(QStringLiteral("1;A;\n2;B;\n3;C;\n"));
    Form20->Button2->click();
    // The line that could not be sent counts as tried, so progress stands at 1 and not at 0.
    EXPECT_EQ(Form20->ProgressBar1->value(), 1);
  });
  // The link's own message once, then the summary: nothing went out, so no time-out.
  EXPECT_EQ(presenter_.messages(),
            (QStringList{QStringLiteral("Ошибка выбора устройства подключения!"),
                         QStringLiteral("Запись прервана на строке 1.\n"
                                        "Записано строк: 0 из 3, первая не записанная - строка 1.")}));
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(Form20->StatusBar1->currentMessage().isEmpty());
}

TEST_F(GoodsWindowTest, AVeryLongLineIsLeftOutOfTheListAndNamed) {
  // 10 MiB on one line between two ordinary records.
  const QString path = WriteFile(QStringLiteral("LONG.ART"),
                                 "1;A;1.00;1;1;\r\n" + std::string(10 * 1024 * 1024, '7') + "\r\n3;C;3.00;1;1;\r\n");
  presenter_.answerFile(path);
  WithWindow([&] {
    Form20->Button1->click();
    EXPECT_EQ(Form20->Label3->text(), path);
    EXPECT_EQ(Form20->GoodsList(), (QStringList{QStringLiteral("1;A;1.00;1;1;"), QStringLiteral("3;C;3.00;1;1;")}));
  });
  EXPECT_EQ(presenter_.messages(),
            QStringList{QStringLiteral("Не загружено строк длиннее 218 символов: 1, первая из них - строка 2.")});
  EXPECT_TRUE(Requests().empty());
}

TEST_F(GoodsWindowTest, EveryLineGoesAsWrittenAfterThePassword) {
  // A fixed good reply replaces the register's own handling of 24h, so short and empty records are
  // accepted and only the sent bytes matter.
  Answer(0x24, "0000");
  const struct {
    const char* name;
    const char* memo;  // the list as typed
    std::vector<std::string> sent;
    // An empty list still gets a maximum of 1, because a QProgressBar with both ends at 0 shows a
    // busy indicator instead of an empty bar.
    int progressMax;
  } cases[] = {
      {"three records, the second empty", "1;A;\n\n3;C;\n", {"135790;1;A;", "135790;", "135790;3;C;"}, 3},
      {"eight semicolons still go with 24h", "1;A;1.00;1;1;0;0;0;", {"135790;1;A;1.00;1;1;0;0;0;"}, 1},
      {"an empty list sends nothing", "", {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    presenter_.clear();
    TakeRequests();
    WithWindow([&] {
      Form20->Memo1->setPlainText(QString::fromUtf8(c.memo));
      Form20->Button2->click();
      EXPECT_EQ(Form20->ProgressBar1->maximum(), c.progressMax);
      EXPECT_EQ(Form20->ProgressBar1->value(), static_cast<int>(c.sent.size()));
    });
    EXPECT_EQ(DataOf(TakeRequests()), c.sent);
    EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Завершено")});
  }
}

TEST_F(GoodsWindowTest, ClearEmptiesTheListAndKeepsTheFileName) {
  const QString path = WriteFile(QStringLiteral("g.ART"), "1;A;\r\n");
  presenter_.answerFile(path);
  WithWindow([&] {
    Form20->Button1->click();
    Form20->Button3->click();
    EXPECT_TRUE(Form20->GoodsList().isEmpty());
    EXPECT_EQ(Form20->GoodsFileName(), path);
  });
  // Both stay when the window is shown again.
  WithWindow([&] { EXPECT_EQ(Form20->GoodsFileName(), path); });
}

// The semicolon ends the password field. Sent as typed, "13;5;1;A;" would read as password 13 and
// a record with goods code 5. So the run stops before the first line, with one message and no
// summary after it.
TEST_F(GoodsWindowTest, APasswordWithASemicolonSendsNothing) {
  WithWindow([&] {
    Form20->Memo1->setPlainText(QStringLiteral("1;A;\n"));
    Form20->Edit1->setText(QStringLiteral("13;5"));
    Form20->Button2->click();
  });
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_TRUE(presenter_.lastMessage().contains(QStringLiteral("Пароль")));
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
}  // namespace windowtest
