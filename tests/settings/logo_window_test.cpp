// The logo window against the simulator: the largest size, loading a bitmap, the
// upload's 29h lines worked out from the picture, 31h, the progress bar and failures.
#include "support/window_fixture.h"

#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include "bmp_fixture.h"
#include "settings/logo_window.h"
#include "sim/commands.h"
#include "ui/progress.h"

namespace windowtest {
namespace {

// Drives Form6 through its own buttons and fields while a simulated register answers, then
// compares what the register received with lines worked out from the same ink function that drew
// the picture. A test writes a bitmap, opens it inside the modal window, clicks the upload button
// and reads the traffic back with TakeUpload. Reading takes the requests out of the record, so
// tests empty it just before the step they measure. Form6 keeps its captions from one showing to
// the next, and several tests rely on that to prove a failed reply changes nothing.
class LogoWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    auto lock = reg_.Lock();
    // A row of 384 dots takes 384 / 8 = 48 bytes, so 11520 bytes hold 11520 / 48 = 240 rows. The
    // activation test expects exactly these two numbers in Label5 and Label6.
    reg_.State().info.logoMaxWidth = 384;
    reg_.State().info.logoMemory = 11520;  // 240 rows of 384
  }
  // The action runs once the window is up and its activation has already asked the register, so
  // captions can be checked at once. Answers and faults meant for activation must be set before
  // this call.
  void WithWindow(std::function<void()> action) { ShowModal(Form6, std::move(action)); }

  // Writes a bottom-up bitmap. The name is built from size and depth only, so a second picture
  // with the same three numbers replaces the first, whatever its ink.
  QString WriteBmp(int w, int h, int bpp, const bmptest::Ink& ink = bmptest::Pattern) {
    const QString path = dir_.filePath(QStringLiteral("logo_%1x%2_%3.bmp").arg(w).arg(h).arg(bpp));
    // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that returns
    // void.
    EXPECT_TRUE(bmptest::WriteFile(path, bmptest::MakeBmp(w, h, bpp, false, ink)));
    return path;
  }
  void Open(const QString& path) {
    // The answer has to be in place before the click, since the click is what asks for the file.
    presenter_.answerFile(path);
    Form6->Button2->click();
  }
  // The 29h line texts and the 31h texts seen since the last call, the password cut off.
  struct Upload {
    // Runs parallel to lines: numbers[i] is the line number sent with lines[i].
    std::vector<int> numbers;
    std::vector<std::string> lines;
    std::vector<std::string> closes;
  };
  // Splits each request by position. With the password cut off, a 29h text such as "0;FF;" has its
  // first semicolon at 1, giving number 0 and 5 - 1 - 2 = 2 characters of hex, "FF". The
  // subtraction drops the number, its semicolon and the closing semicolon.
  Upload TakeUpload() {
    Upload u;
    const std::string head = std::string(kPassword) + ";";
    for (const sim::Request& r : TakeRequests()) {
      if (r.cmd == 0x29) {
        const std::string rest = r.data.substr(head.size());
        const size_t semi = rest.find(';');
        u.numbers.push_back(std::stoi(rest.substr(0, semi)));
        u.lines.push_back(rest.substr(semi + 1, rest.size() - semi - 2));
      }
      // The closing text keeps its semicolons, so a size compares as "16;2;" and leading zeros
      // stay visible.
      if (r.cmd == 0x31) u.closes.push_back(r.data.substr(head.size()));
    }
    return u;
  }

  // Removed together with the test object, and the bitmaps with it.
  QTemporaryDir dir_;
};

TEST_F(LogoWindowTest, ActivationShowsTheLargestLogo) {
  EXPECT_EQ(Form6->windowTitle(), QStringLiteral("Программирования логотипа"));
  EXPECT_FALSE(Form6->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(Form6->Edit1->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(Form6->Button3->isEnabled());
  WithWindow([] {
    EXPECT_EQ(Form6->Label5->text(), QStringLiteral("384"));
    EXPECT_EQ(Form6->Label6->text(), QStringLiteral("240"));
  });
  // Activation costs one request, 80h, and nothing else.
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].cmd, 0x80);
  // A width of 0 or no number gives no height and divides by nothing.
  for (const char* width : {"0", "x"}) {
    // The seventh field is the memory and the eighth the width. The width is shown as it came,
    // even when it is no number, while the height stays empty.
    Answer(0x80, "0000", std::string("M;1;2;3;4;5;11520;") + width + ";0;6;4;");
    WithWindow([&] {
      EXPECT_EQ(Form6->Label5->text(), QString::fromLatin1(width));
      EXPECT_EQ(Form6->Label6->text(), QString());
    });
  }
  EXPECT_TRUE(presenter_.messages().isEmpty());
  // A time-out keeps the captions.
  Silence();
  // The "x" is left from the last reply of the loop above.
  WithWindow([] { EXPECT_EQ(Form6->Label5->text(), QStringLiteral("x")); });
  EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Ошибка! Таймаут устройства!")});
}

// Qt draws a bar whose range has no room as an animated busy bar.
TEST_F(LogoWindowTest, BeforeAnUploadTheProgressBarIsEmpty) {
  const QString path = WriteBmp(100, 50, 1);
  WithWindow([&] {
    Open(path);
    EXPECT_LT(Form6->ProgressBar1->minimum(), Form6->ProgressBar1->maximum());
    EXPECT_EQ(Form6->ProgressBar1->value(), Form6->ProgressBar1->minimum());
    ui::ProcessMessages();
    SaveScreenshot(Form6, QStringLiteral("Form6-before-upload"));
  });
}

TEST_F(LogoWindowTest, PicturesOfEveryDepthUploadAsTheLinesOfThePicture) {
  const struct {
    int w, h;
  } sizes[] = {{3, 2}, {100, 50}};
  for (int bpp : {1, 8, 24})
    for (const auto& s : sizes) {
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " " << bpp << " bit");
      const QString path = WriteBmp(s.w, s.h, bpp);
      // Lines stored by the previous case would otherwise be counted in the size check at the end
      // of this one.
      reg_.State().settings.device.logoLines.clear();
      WithWindow([&] {
        Open(path);
        EXPECT_EQ(Form6->Label9->text(), QString::number(s.w));
        EXPECT_EQ(Form6->Label10->text(), QString::number(s.h));
        EXPECT_EQ(Form6->Edit2->text(), QString::number(s.w));
        EXPECT_EQ(Form6->Edit3->text(), QString::number(s.h));
        EXPECT_TRUE(Form6->Button3->isEnabled());
        TakeRequests();
        Form6->Button3->click();
        // The whole upload runs inside the click, and a successful one has put the bar back to 0
        // by the time the click returns.
        EXPECT_EQ(ui::ProgressPosition(Form6->ProgressBar1), 0);
        // 3 x 2 gives 6 / 8 = 0, which is raised to 1; 100 x 50 gives 5000 / 8 = 625.
        EXPECT_EQ(Form6->ProgressBar1->maximum(), std::max(1, s.w * s.h / 8));  // never a busy bar
        if (s.w == 100 && bpp == 1) SaveScreenshot(Form6, QStringLiteral("Form6"));
      });
      const std::vector<std::string> expected = bmptest::ExpectedLines(s.w, s.h, bmptest::Pattern, s.w, s.h);
      const Upload u = TakeUpload();
      EXPECT_EQ(u.lines, expected);
      std::vector<int> numbers(expected.size());
      // Line numbers count up from 0 without gaps.
      for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int>(i);
      EXPECT_EQ(u.numbers, numbers);
      EXPECT_EQ(u.closes, std::vector<std::string>{std::to_string(s.w) + ";" + std::to_string(s.h) + ";"});
      EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно!"));
      EXPECT_EQ(reg_.State().settings.device.logoLines.size(), expected.size());
    }
}

TEST_F(LogoWindowTest, TheUploadSizeIsTheSmallerOneAndIsSentAsTyped) {
  const QString big = WriteBmp(400, 100, 1);
  const QString black = WriteBmp(16, 2, 24, [](int, int) { return true; });
  WithWindow([&] {
    Open(big);
    // The picture is 400 wide but the register takes 384, so the width is cut; the height of 100
    // is under the limit of 240 and stays.
    EXPECT_EQ(Form6->Edit2->text(), QStringLiteral("384"));
    EXPECT_EQ(Form6->Edit3->text(), QStringLiteral("100"));
    Open(black);
    // Packing uses the value 16, while the closing request must carry the four characters as
    // typed.
    Form6->Edit2->setText(QStringLiteral("0016"));
    TakeRequests();
    Form6->Button3->click();
    // Past the picture's right edge the columns are printed.
    Form6->Edit2->setText(QStringLiteral("20"));
    Form6->Edit3->setText(QStringLiteral("1"));
    Form6->Button3->click();
  });
  const Upload u = TakeUpload();
  // The first upload is 16 x 2 = 32 black dots, four FF bytes and 20 zero bytes. The second is 20
  // x 1: 16 dots of picture, 4 printed columns past its edge and 4 zero bits, FF FF F0, then 21
  // zero bytes.
  EXPECT_EQ(u.lines, (std::vector<std::string>{"FFFFFFFF" + std::string(40, '0'), "FFFFF0" + std::string(42, '0')}));
  EXPECT_EQ(u.closes, (std::vector<std::string>{"0016;2;", "20;1;"}));
}

TEST_F(LogoWindowTest, ARefusedLineStopsTheUploadWithoutTheSize) {
  const QString path = WriteBmp(100, 50, 8);
  reg_.On(0x29, [](sim::Register& r, const sim::Request& q) {
    return sim::MakeReply(r, {}, sim::Fields(q).Int(1) == 3 ? "0102" : "0000");
  });
  WithWindow([&] {
    Open(path);
    TakeRequests();
    Form6->Button3->click();
    // Progress counts bytes, 24 to a line: 3 x 24 = 72. The refused line adds nothing.
    EXPECT_EQ(ui::ProgressPosition(Form6->ProgressBar1), 72);  // three lines went through
  });
  const Upload u = TakeUpload();
  EXPECT_EQ(u.numbers, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(u.closes.empty());
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка записи логотипа"));
  // A silent register: the time-out message, and the bar stays within its range.
  Silence();
  presenter_.clear();
  WithWindow([&] {
    Form6->Edit2->setText(QStringLiteral("8"));
    Form6->Edit3->setText(QStringLiteral("1"));  // a maximum of 1
    Form6->Button3->click();
    EXPECT_LE(ui::ProgressPosition(Form6->ProgressBar1), Form6->ProgressBar1->maximum());
  });
  // Activation times out on the silent register as well, so only the last message is checked and
  // not the whole list.
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка! Таймаут устройства!"));
}

// The closing size (31h) is judged like every line: a failed one is no success, and the
// bar keeps its position.
TEST_F(LogoWindowTest, AFailedClosingSizeIsNoSuccess) {
  // 32 dots fit one line, so the request right after the first 29h is the closing 31h.
  const QString black = WriteBmp(16, 2, 24, [](int, int) { return true; });
  const struct {
    const char* name;
    std::optional<sim::Fault> fault;  // on the request after the one line; none: 31h is refused
    const char* message;
  } cases[] = {
      {"refused", std::nullopt, "Ошибка записи логотипа"},
      {"silent", sim::Fault{sim::Fault::Silence, 2}, "Ошибка! Таймаут устройства!"},
      {"bad checksum", sim::Fault{sim::Fault::BadChecksum, 1}, "Ошибка записи логотипа"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    presenter_.clear();
    reg_.ClearFaults();
    // Puts back the ordinary handlers, because each case replaces the one for 29h or 31h.
    sim::RegisterDefaultCommands(reg_);
    if (!c.fault) {
      Answer(0x31, "0101");
    } else {
      const sim::Fault fault = *c.fault;
      // Adding the fault while the only line is being handled aims it at the closing request.
      // Added before the window opens, it would meet the activation's 80h first. The fault is
      // captured by value because the handler outlives this block.
      reg_.On(0x29, [fault](sim::Register& r, const sim::Request&) {
        r.AddFault(fault);
        return sim::MakeReply(r);
      });
    }
    WithWindow([&] {
      Open(black);
      TakeRequests();
      Form6->Button3->click();
      // The maximum is 16 * 2 / 8 = 4 while one line is 24 bytes, so the bar is full after the
      // line and must not fall back to 0 as it does on success.
      EXPECT_EQ(ui::ProgressPosition(Form6->ProgressBar1), Form6->ProgressBar1->maximum());
      // Without this the next case could pass on the position left by this one.
      ui::SetProgressPosition(Form6->ProgressBar1, 0);
    });
    EXPECT_EQ(TakeUpload().closes, std::vector<std::string>{"16;2;"});
    // The whole list is compared, so a success message beside the error would fail the test.
    EXPECT_EQ(presenter_.messages(), QStringList{QString::fromUtf8(c.message)});
  }
}

// A logo memory whose size in bits no 64-bit number holds is refused: the captions stay.
TEST_F(LogoWindowTest, AMemorySizePastSixtyFourBitsIsRefused) {
  // The limit is the product in bits: (2^60 - 1) * 8 = 2^63 - 8 still fits a signed 64-bit number,
  // and 2^60 * 8 = 2^63 no longer does. The two long values do not fit even before the
  // multiplication.
  const struct {
    const char* memory;
    const char* height;  // nullptr: refused
  } cases[] = {
      {"1152921504606846975", "1152921504606846975"},  // the largest: 8 bits a byte over a width of 8
      {"1152921504606846976", nullptr},
      {"99999999999999999999", nullptr},
      {"-99999999999999999999", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memory);
    presenter_.clear();
    // Set anew for each case, since an accepted reply overwrites both captions.
    Form6->Label5->setText(QStringLiteral("kept"));
    Form6->Label6->setText(QStringLiteral("kept"));
    Answer(0x80, "0000", std::string("M;1;2;3;4;5;") + c.memory + ";8;0;6;4;");
    WithWindow([&] {
      // The width of 8 is valid in every case, yet it must not appear when the memory is refused:
      // both captions change or neither does.
      EXPECT_EQ(Form6->Label5->text(), c.height ? QStringLiteral("8") : QStringLiteral("kept"));
      EXPECT_EQ(Form6->Label6->text(), c.height ? QString::fromLatin1(c.height) : QStringLiteral("kept"));
    });
    EXPECT_EQ(presenter_.messages(), c.height ? QStringList()
                                              : QStringList{QStringLiteral("Ошибка! Неверные данные в ответе регистратора!")});
  }
}

// A reply that failed its checksum gives no sizes: the captions stay.
TEST_F(LogoWindowTest, ASpoiltDiagnosticReplyLeavesTheCaptions) {
  Form6->Label5->setText(QStringLiteral("kept"));
  Form6->Label6->setText(QStringLiteral("kept"));
  sim::Fault badChecksum{};
  badChecksum.kind = sim::Fault::BadChecksum;
  badChecksum.count = -1;
  // Added before the window opens, because the sizes are read during activation.
  reg_.AddFault(badChecksum);
  WithWindow([] {
    EXPECT_EQ(Form6->Label5->text(), QStringLiteral("kept"));
    EXPECT_EQ(Form6->Label6->text(), QStringLiteral("kept"));
  });
  EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Ошибка! Неверные данные в ответе регистратора!")});
}

TEST_F(LogoWindowTest, APictureThatDoesNotLoadOrABadSizeSendsNothing) {
  const QString bad = dir_.filePath(QStringLiteral("bad.BMP"));
  ASSERT_TRUE(bmptest::WriteFile(bad, QByteArray("BMnonsense")));
  WithWindow([&] {
    // Drops the activation's request, so the final check for an empty record covers just the
    // clicks below.
    TakeRequests();
    Open(bad);
    EXPECT_FALSE(Form6->Button3->isEnabled());
    EXPECT_TRUE(Form6->Label9->text().isEmpty());
    Open(WriteBmp(3, 2, 1));
    for (const char* size : {"", "0", "-3", "1x"}) {
      Form6->Edit2->setText(QString::fromLatin1(size));
      Form6->Button3->click();
    }
    // The width is made valid again so that the password is what stops the upload. A semicolon
    // separates fields in the request and cannot be part of one.
    Form6->Edit2->setText(QStringLiteral("3"));
    Form6->Edit1->setText(QStringLiteral("1;2"));
    Form6->Button3->click();
  });
  EXPECT_TRUE(TakeRequests().empty());
  const QStringList shown = presenter_.messages();
  // One message for the file, four for the sizes and one for the password.
  ASSERT_EQ(shown.size(), 6);
  EXPECT_TRUE(shown[0].contains(bad));
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(shown[i].contains(QStringLiteral("Размер для загрузки (по X)")));
  EXPECT_TRUE(shown[5].contains(QStringLiteral("Пароль для программирования")));
  // The dialog offers bitmap files in the working folder.
  for (const ui::Shown& s : presenter_.shown) {
    if (s.kind != ui::Shown::OpenFile) continue;
    // The two texts are joined, so the pattern may stand in either.
    EXPECT_TRUE((s.text + s.caption).contains(QStringLiteral("*.BMP")));
  }
}

TEST_F(LogoWindowTest, TheMenuItemShowsTheWindow) {
  Form1->N18->trigger();
  EXPECT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form6")});
}

}  // namespace
}  // namespace windowtest
