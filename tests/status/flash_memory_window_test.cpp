// The flash memory window against the simulator: reading into a dump file, writing it
// back with the bounds its name carries, clearing, stopping, and the failures.
#include "support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "sim/commands.h"
#include "status/flash_memory_window.h"
#include "support/file_calls.h"
#include "support/file_faults.h"
#include "support/ordinary_user.h"

namespace windowtest {
namespace {

// Each test shows Form7 and drives its buttons against the simulated register reg_, whose flash is
// filled or inspected directly in its state. Answers to dialogs are queued in presenter_ before
// the click that opens them, and the same object records what was shown. A test then compares four
// things: the addresses requested, the bytes in flash, the files in the workspace ws_, and the
// last message. Read is the usual path: it types the bounds, answers the file dialog and presses
// Button3, returning when the transfer has ended.
class FlashMemoryWindowTest : public WindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form7, std::move(action)); }

  // Flash bytes at [start, start + n) set to a pattern that differs from byte to byte
  // (and from seed to seed).
  std::string FillFlash(int64_t start, int n, int seed = 0) {
    std::string bytes;
    // The register's state is touched only under its lock, here and in the other helpers and
    // tests.
    auto lock = reg_.Lock();
    for (int i = 0; i < n; ++i) {
      // 37 is odd, so the values repeat only after 256 bytes: with seed 0 they run 11, 48, 85 and
      // so on. A block stored at the wrong offset is therefore noticed.
      const auto b = static_cast<uint8_t>((i * 37 + 11 + seed) & 0xFF);
      reg_.State().service.tools.flash[start + i] = b;
      bytes += static_cast<char>(b);
    }
    return bytes;
  }
  std::string Flash(int64_t start, int n) {
    std::string bytes;
    auto lock = reg_.Lock();
    const auto& flash = reg_.State().service.tools.flash;
    for (int i = 0; i < n; ++i) {
      const auto it = flash.find(start + i);
      // An address without an entry counts as FF, the way the register reports unwritten flash.
      bytes += static_cast<char>(it == flash.end() ? 0xFF : it->second);
    }
    return bytes;
  }
  static std::string FileBytes(const QString& path) {
    QFile file(path);
    // The marker tells a file that does not exist from an empty one, which gives an empty string.
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }
  static void WriteFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  static void SetBounds(const QString& start, const QString& count) {
    Form7->Edit4->setText(start);
    Form7->Edit5->setText(count);
  }
  // Reads [start, start + count) into the file; the dialog and the question answered.
  void Read(const QString& start, const QString& count, const QString& path) {
    Form7->Edit4->clear();  // typed afresh, so the input checks run
    SetBounds(start, count);
    // The name must be queued first, because the file dialog is opened and answered inside the
    // click.
    presenter_.answerFile(path);
    Form7->Button3->click();
  }
  static std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (char c : bytes) {
      // The cast comes before the shift because char may be signed: for byte A1h a negative value
      // would give a negative index instead of 10.
      hex += kDigits[static_cast<uint8_t>(c) >> 4];
      hex += kDigits[static_cast<uint8_t>(c) & 0x0F];
    }
    return hex;
  }
  // The line a read that ended early adds: where its bytes are (path.part unless said),
  // the dump left as it was.
  static QString KeptLine(int bytes, const QString& path, const QString& kept = QString()) {
    // The number fills %1 first; the two names then go in together in one call, so a percent sign
    // inside a path is not taken for a placeholder.
    return QStringLiteral("Прочитанные байты (%1) сохранены в файле %2; файл %3 оставлен без изменений.")
        .arg(bytes)
        .arg(kept.isEmpty() ? path + QStringLiteral(".part") : kept, path);
  }
  // The register falls silent after this many blocks.
  void SilentAfter(int blocks) {
    // Earlier faults are removed first, so calling this in a loop leaves one fault in force.
    reg_.ClearFaults();
    sim::Fault silent{sim::Fault::Silence, -1};
    // With 1, the first block is answered and the next request gets silence.
    silent.after = blocks;
    reg_.AddFault(silent);
  }
  // The addresses (field 1) of the requests with this code.
  std::vector<std::string> Addresses(uint8_t cmd) const {
    std::vector<std::string> out;
    for (const sim::Request& r : Requests())
      if (r.cmd == cmd) out.push_back(sim::Fields(r).Text(1));
    return out;
  }
};

TEST_F(FlashMemoryWindowTest, ActivationLooksAndButtons) {
  EXPECT_EQ(Form7->windowTitle(), QStringLiteral("Чтение/запись/обнуление фискальной памяти"));
  EXPECT_EQ(Form7->Label5->text(), QStringLiteral("Количество байтов для чтения.записи:"));
  EXPECT_EQ(Form7->Edit3->text(), QString::fromLatin1(kPassword));
  EXPECT_EQ(Form7->Edit3->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form7->Edit7->text(), QStringLiteral("2"));
  EXPECT_EQ(Form7->Edit8->text(), QStringLiteral("0"));
  // Set beforehand to prove that showing the window clears a stop left from an earlier transfer.
  Form7->StopRequested = true;
  WithWindow([] {
    // Reading needs typed bounds, and both edits are empty; writing is allowed at once because a
    // file's name can supply them.
    EXPECT_FALSE(Form7->Button3->isEnabled());
    EXPECT_TRUE(Form7->Button4->isEnabled());
    EXPECT_FALSE(Form7->StopRequested);
    SaveScreenshot(Form7, QStringLiteral("Form7"));
  });
  EXPECT_TRUE(Requests().empty());
}

TEST_F(FlashMemoryWindowTest, InputChecksEnableTheTransferButtons) {
  WithWindow([&] {
    SetBounds(QStringLiteral("10"), QStringLiteral("20"));
    EXPECT_TRUE(Form7->Button3->isEnabled());
    EXPECT_TRUE(Form7->Button4->isEnabled());
    // The bad character brings a message but does not change the buttons, which were enabled by
    // the valid numbers above.
    Form7->Edit5->setText(QStringLiteral("12a"));
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка! Только десятичные цифры!"));
    EXPECT_TRUE(Form7->Button3->isEnabled());  // left as they were
    Form7->Edit4->clear();
    EXPECT_FALSE(Form7->Button3->isEnabled());
    EXPECT_FALSE(Form7->Button4->isEnabled());
    // Earlier messages are dropped so that the empty list below speaks for the large number alone.
    presenter_.clear();
    Form7->Edit5->setText(QStringLiteral("20"));
    Form7->Edit4->setText(QStringLiteral("3000000000"));  // starts are 64-bit
    EXPECT_TRUE(presenter_.messages().isEmpty());
    EXPECT_TRUE(Form7->Button3->isEnabled());
  });
}

TEST_F(FlashMemoryWindowTest, ReadToAFileAndWriteItBackByteForByteWithTheBoundsFromItsName) {
  // 120 bytes need three blocks, at 1000, 1050 and 1100, the last one only partly used.
  const std::string original = FillFlash(1000, 120);
  const QString path = ws_.Path(QStringLiteral("flash_1000_120.bin"));
  WithWindow([&] {
    Read(QStringLiteral("1000"), QStringLiteral("120"), path);
    // A read advances by whole blocks, so it ends at 1000 + 3 * 50 = 1150 although only 120 bytes
    // were wanted.
    EXPECT_EQ(Form7->Edit6->text(), QStringLiteral("1150"));
    EXPECT_EQ(Form7->CGauge1->value(), 100);
    EXPECT_EQ(Form7->Edit1->text(), QStringLiteral("0000"));
    EXPECT_EQ(Form7->Edit2->text(), QStringLiteral("00 00 00 00 00 00"));
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно. Чтение данных завершено."));
    Form7->Button2->click();  // clear, answered Yes
    EXPECT_EQ(Flash(1000, 120), std::string(120, '\xFF'));
    // Deliberately wrong bounds: the ones in the file name must replace them.
    SetBounds(QStringLiteral("5"), QStringLiteral("7"));
    presenter_.clear();
    // Drops the requests of the read and the clearing, so the three counted below are the writes
    // alone.
    TakeRequests();
    presenter_.answerFile(path);
    Form7->Button4->click();
    EXPECT_EQ(Form7->Edit4->text(), QStringLiteral("1000"));
    EXPECT_EQ(Form7->Edit5->text(), QStringLiteral("120"));
    // A write advances by the bytes really sent, so unlike the read it ends at 1120.
    EXPECT_EQ(Form7->Edit6->text(), QStringLiteral("1120"));
  });
  EXPECT_EQ(FileBytes(path), original);
  EXPECT_EQ(Flash(1000, 120), original);
  EXPECT_EQ(Addresses(0xF2), (std::vector<std::string>{"1000", "1050", "1100"}));
  const std::vector<sim::Request> sent = Requests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sim::Fields(sent[2]).Text(2), "20");
  // The last block carries 20 bytes, which are 40 digits; the other 60 characters are padding.
  EXPECT_EQ(sim::Fields(sent[2]).Text(3).substr(40), std::string(60, '0'));
  const QStringList shown = presenter_.messages();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0], QStringLiteral("Данные будут записаны в флеш-память регистратора. Продолжать?\n"
                                     "Адреса: с 1000 по 1119 (120 байт)."));
  EXPECT_EQ(shown[1], QStringLiteral("Успешно. Запись данных завершена."));
}

TEST_F(FlashMemoryWindowTest, ReadRequestsBlocksAndKeepsOnlyTheCountAsked) {
  // Flash is filled past the 120 bytes asked, so surplus bytes in the file would be real data and
  // the comparison would catch them.
  const std::string original = FillFlash(0, 150);
  const QString path = ws_.Path(QStringLiteral("out.bin"));
  WithWindow([&] { Read(QStringLiteral("0"), QStringLiteral("120"), path); });
  EXPECT_EQ(Addresses(0xF1), (std::vector<std::string>{"0", "50", "100"}));
  EXPECT_EQ(Requests()[0].data, "135790;0;");
  EXPECT_EQ(FileBytes(path), original.substr(0, 120));
  // Entry 0 is the window itself, and entry 1 the file dialog.
  ASSERT_GE(presenter_.shown.size(), 2u);
  EXPECT_EQ(presenter_.shown[1].kind, ui::Shown::SaveFile);
  EXPECT_EQ(presenter_.shown[1].text, QStringLiteral("Запись данных в регистратор"));
  EXPECT_TRUE(presenter_.shown[1].caption.contains(QStringLiteral("*.bin *.BIN")));
}

TEST_F(FlashMemoryWindowTest, AShortReadSaysHowManyBytesItGot) {
  {
    auto lock = reg_.Lock();
    // Flash ends at 1030, so a block read at 1000 announces 30 bytes instead of 50. The braces
    // release the lock before FillFlash takes it again.
    reg_.State().service.tools.flashSize = 1030;
  }
  const std::string original = FillFlash(1000, 30);
  const QString path = ws_.Path(QStringLiteral("short"));
  WithWindow([&] { Read(QStringLiteral("1000"), QStringLiteral("120"), path); });
  EXPECT_EQ(FileBytes(path + QStringLiteral(".bin")), original);  // the default suffix added
  EXPECT_EQ(presenter_.lastMessage(),
            QStringLiteral("Чтение данных завершено не полностью! Прочитано байтов: 30 из 120."));
  // The address did not move: a short block that leaves the count unfilled ends the read where it
  // started.
  EXPECT_EQ(Form7->Edit6->text(), QStringLiteral("1000"));

  // A short block that covers the count asked is a complete read.
  presenter_.clear();
  // The register again answers with 30 bytes, but 20 were asked for, so ten are cut off and
  // nothing is missing.
  WithWindow([&] { Read(QStringLiteral("1000"), QStringLiteral("20"), path + QStringLiteral(".bin")); });
  EXPECT_EQ(FileBytes(path + QStringLiteral(".bin")), original.substr(0, 20));
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно. Чтение данных завершено."));
}

// The second block starts at 2147483600 + 50 = 2147483650, just above 2147483647, the largest
// signed 32-bit number.
TEST_F(FlashMemoryWindowTest, AWritePastTwoGigabytesGoesToItsOwnAddresses) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += static_cast<char>(255 - i);
  const QString path = ws_.Path(QStringLiteral("big_2147483600_100.bin"));
  WriteFile(path, bytes);
  const QString back = ws_.Path(QStringLiteral("back.bin"));
  WithWindow([&] {
    presenter_.answerFile(path);
    Form7->Button4->click();
    Read(QStringLiteral("2147483600"), QStringLiteral("100"), back);
  });
  EXPECT_EQ(Addresses(0xF2), (std::vector<std::string>{"2147483600", "2147483650"}));
  EXPECT_EQ(Addresses(0xF1), (std::vector<std::string>{"2147483600", "2147483650"}));
  EXPECT_EQ(Flash(2147483600, 100), bytes);
  {
    auto lock = reg_.Lock();  // nothing went to a wrapped (negative or low) address
    // Exactly 100 entries beginning at the start address: a wrapped address would add entries or
    // change the first key.
    EXPECT_EQ(reg_.State().service.tools.flash.size(), 100u);
    EXPECT_EQ(reg_.State().service.tools.flash.begin()->first, 2147483600);
  }
  EXPECT_EQ(FileBytes(back), bytes);
}

TEST_F(FlashMemoryWindowTest, StopAndEscEndAReadAfterTheRunningBlock) {
  const std::string original = FillFlash(0, 200);
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "Остановить");
    TakeRequests();
    presenter_.clear();
    const QString path = ws_.Path(QStringLiteral("stopped.bin"));
    QFile::remove(path + QStringLiteral(".part"));  // the first stop's, kept beside otherwise
    WithWindow([&] {
      if (escape) {
        // The key press is posted before the read begins, so it is delivered when the running read
        // lets events through. Qt takes ownership of the posted event.
        QCoreApplication::postEvent(Form7, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      } else {
        // The queued call waits in the same way; a direct click would come before the transfer and
        // stop nothing.
        QMetaObject::invokeMethod(Form7->Button5, &QPushButton::click, Qt::QueuedConnection);
      }
      Read(QStringLiteral("0"), QStringLiteral("200"), path);
      // Esc during a transfer only stops it and must not close the window as well.
      EXPECT_TRUE(Form7->isVisible());
      EXPECT_TRUE(Form7->Button3->isEnabled());
      EXPECT_TRUE(Form7->Button1->isEnabled());
    });
    // The stop takes effect between blocks: the first one is finished and kept, and the second is
    // not requested.
    EXPECT_EQ(Addresses(0xF1).size(), 1u);
    EXPECT_EQ(FileBytes(path), "<missing>");  // a stopped read replaces nothing
    EXPECT_EQ(FileBytes(path + QStringLiteral(".part")), original.substr(0, 50));
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Чтение данных остановлено пользователем.\n") + KeptLine(50, path));
    EXPECT_EQ(Form7->Edit6->text(), QStringLiteral("50"));
    // 50 of 200 bytes make 25 percent.
    EXPECT_EQ(Form7->CGauge1->value(), 25);
  }
}

TEST_F(FlashMemoryWindowTest, ClearAsksFirstAndNoSendsNothing) {
  FillFlash(0, 10);
  WithWindow([&] {
    presenter_.answer(ui::Reply::No);
    Form7->Button2->click();
    EXPECT_TRUE(Requests().empty());
    // Nothing beyond the window and the question was shown, so declining brings no message.
    ASSERT_EQ(presenter_.shown.size(), 2u);  // the window, the question
    EXPECT_EQ(presenter_.shown[1].kind, ui::Shown::Question);
    EXPECT_TRUE(presenter_.shown[1].text.contains(QStringLiteral("Обнулить флеш-память")));
    // The register now refuses the clearing, which lets the second click test the error path
    // without losing the flash contents.
    Answer(0xF0, "0102");
    Form7->Button2->click();
    EXPECT_EQ(Form7->Edit1->text(), QStringLiteral("0102"));
    EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Ошибка обнуления флеш-памяти:\n  ")));
  });
  // Two clicks but one request: the declined one sent nothing.
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].cmd, 0xF0);
  EXPECT_EQ(Requests()[0].data, "135790;");
  // The first byte of the pattern, 0 * 37 + 11, is still there after the refused clearing.
  EXPECT_EQ(Flash(0, 1), std::string(1, static_cast<char>(11)));
}

struct ReadFailure {
  const char* name;
  const char* code;  // nullptr: silence
  const char* data;
  const char* message;
  // A refused block is asked for again as often as Edit7 says, so the default 2 gives three
  // requests. A malformed answer is not asked for again.
  size_t requests;
  size_t partBytes;  // the bytes kept beside the dump (none: no such file)
};

void PrintTo(const ReadFailure& c, std::ostream* os) { *os << c.name; }

// Adds a parameter to the window fixture, so its helpers stay usable in the parameterised tests.
class FlashReadFailureTest : public FlashMemoryWindowTest, public ::testing::WithParamInterface<ReadFailure> {};

TEST_P(FlashReadFailureTest, StopsWithItsMessage) {
  const ReadFailure& c = GetParam();
  if (c.code != nullptr) {
    Answer(0xF1, c.code, c.data);
  } else {
    Silence();
  }
  const QString path = ws_.Path(QStringLiteral("failed.bin"));
  // An existing dump is needed to show that a failed read leaves it untouched.
  WriteFile(path, "earlier dump");
  WithWindow([&] { Read(QStringLiteral("0"), QStringLiteral("120"), path); });
  // The second line of the message depends on whether any byte was decoded: it names the kept
  // file, or only says that the dump was left alone.
  const QString kept = c.partBytes > 0 ? KeptLine(static_cast<int>(c.partBytes), path)
                                       : QStringLiteral("Файл %1 оставлен без изменений.").arg(path);
  EXPECT_EQ(presenter_.lastMessage(), QString::fromUtf8(c.message) + QStringLiteral("\n") + kept);
  EXPECT_EQ(Addresses(0xF1).size(), c.requests);
  EXPECT_EQ(FileBytes(path), "earlier dump");
  if (c.partBytes > 0) {
    // Only the size is compared here; the contents of a kept part are checked in the tests further
    // down.
    EXPECT_EQ(FileBytes(path + QStringLiteral(".part")).size(), c.partBytes);
  } else {
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
  }
}

// The count of kept bytes follows the good pairs: "2;0A;" announces two bytes but holds one pair,
// so 1 is kept, and in "0A0B0CxD0E" three pairs precede the bad one.
INSTANTIATE_TEST_SUITE_P(
    Flash, FlashReadFailureTest,
    ::testing::Values(
        ReadFailure{"LowerCaseDigits", "0000", "2;0a0b;", "Информация переданная регистратором неверна. Чтение данных остановлено.", 1, 0},
        ReadFailure{"FieldTooShort", "0000", "2;0A;", "Информация переданная регистратором неверна. Чтение данных остановлено.", 1, 1},
        ReadFailure{"BadPairAtTheThirdByte", "0000", "5;0A0B0CxD0E;", "Информация переданная регистратором неверна. Чтение данных остановлено.", 1, 3},
        ReadFailure{"NoHexField", "0000", "2;", "Информация переданная регистратором неверна. Чтение данных остановлено.", 1, 0},
        ReadFailure{"RefusedThreeTimes", "0102", "", "Ошибка чтения данных из флеш-памяти. \nЧтение данных остановлено. ErrCode=0102", 3, 0},
        ReadFailure{"Silence", nullptr, "", "Ошибка! Таймаут устройства! Чтение данных остановлено.", 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlashMemoryWindowTest, TypedNumbersAreCheckedBeforeTheDialog) {
  const struct {
    const char* start;
    const char* count;
    const char* repeats;
    const char* field;
  } cases[] = {
      {"-1", "10", "2", "Адрес начала данных"},
      {"0", "-5", "2", "Количество байтов"},
      {"0", "10", "x", "Количество повторов при ошибке"},
      {"0", "10", "-1", "Количество повторов при ошибке"},
  };
  WithWindow([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.field);
      // Cleared before the edits are filled, so the single message expected below covers both
      // typing and clicking: a minus sign passes while it is typed and is refused at the click.
      presenter_.clear();
      SetBounds(QString::fromLatin1(c.start), QString::fromLatin1(c.count));
      Form7->Edit7->setText(QString::fromLatin1(c.repeats));
      Form7->Button3->click();
      ASSERT_EQ(presenter_.messages().size(), 1);
      // The message must name the field at fault, which separates the cases from one another.
      EXPECT_TRUE(presenter_.lastMessage().contains(QString::fromUtf8(c.field)));
    }
    // Puts back the usual repeat count in place of the invalid one.
    Form7->Edit7->setText(QStringLiteral("2"));
  });
  EXPECT_TRUE(Requests().empty());
}

TEST_F(FlashMemoryWindowTest, WriteFailures) {
  const QString shortFile = ws_.Path(QStringLiteral("seventy_0_120.bin"));
  WriteFile(shortFile, std::string(70, 'x'));
  // One underscore gives no bounds, and nothing has been typed either, so the write has no range
  // to work with.
  const QString noBounds = ws_.Path(QStringLiteral("dump_10.bin"));
  WriteFile(noBounds, std::string(10, 'x'));
  WithWindow([&] {  // the edits empty: only the name could give the bounds
    presenter_.answerFile(noBounds);
    Form7->Button4->click();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Не установлены границы для записи. Чтение остановлено!"));

    presenter_.answerFile(shortFile);
    Form7->Button4->click();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка! Незапланированный конец файла!\n   Чтение прервано"));
    // The name promises 120 bytes and the file holds 70: the first 50 are sent, then the second
    // block finds only 20 left and the write ends.
    EXPECT_EQ(Requests().size(), 1u);

    // The question about writing is answered with Cancel, so this attempt adds no request.
    presenter_.answer(ui::Reply::Cancel);
    presenter_.answerFile(shortFile);
    Form7->Button4->click();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Запись данных в флеш-память отменена!"));

    Answer(0xF2, "0304");
    presenter_.answerFile(shortFile);
    Form7->Button4->click();
    EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Ошибка записи в флеш-память:\n  ")));
    EXPECT_EQ(Form7->Edit1->text(), QStringLiteral("0304"));
  });
  // One block before the file ended and one refused block. The refused write was not repeated,
  // unlike a refused read.
  EXPECT_EQ(Requests().size(), 2u);
}

TEST_F(FlashMemoryWindowTest, ACountOfZeroMakesAnEmptyFileAndSendsNothing) {
  const QString path = ws_.Path(QStringLiteral("empty.bin"));
  // The old contents must go: a read of zero bytes is complete and replaces the dump with an empty
  // file.
  WriteFile(path, "stale");
  WithWindow([&] {
    Read(QStringLiteral("0"), QStringLiteral("0"), path);
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно. Чтение данных завершено."));
    presenter_.answerFile(ws_.Path(QStringLiteral("none_5_0.bin")));
    // The file holds a byte, but its name says 0, and the name decides how much is written.
    WriteFile(ws_.Path(QStringLiteral("none_5_0.bin")), "x");
    Form7->Button4->click();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно. Запись данных завершена."));
  });
  EXPECT_EQ(FileBytes(path), "");
  EXPECT_TRUE(Requests().empty());
}

// A register that falls silent part-way: the earlier dump keeps its bytes and those read
// are beside it, in the file the message names; a read that completes replaces the dump.
TEST_F(FlashMemoryWindowTest, ASilentRegisterLeavesTheEarlierDumpAndKeepsWhatWasRead) {
  const std::string flash = FillFlash(0, 200);
  const std::string earlier(4000, 'E');
  const QString path = ws_.Path(QStringLiteral("dump.bin"));
  const QString timeout = QStringLiteral("Ошибка! Таймаут устройства! Чтение данных остановлено.\n");
  // Silence on the first request leaves nothing to keep; silence on the third comes after two
  // blocks, that is 100 bytes.
  for (int silentAt : {1, 3}) {
    SCOPED_TRACE(silentAt);
    WriteFile(path, earlier);
    // Removes the part file a previous round may have left, so that the check for its absence is
    // meaningful.
    QFile::remove(path + QStringLiteral(".part"));
    reg_.ClearFaults();
    sim::Fault silent{sim::Fault::Silence, -1};
    silent.after = silentAt - 1;  // the blocks before it are read
    reg_.AddFault(silent);
    presenter_.clear();
    WithWindow([&] { Read(QStringLiteral("0"), QStringLiteral("200"), path); });
    EXPECT_EQ(FileBytes(path), earlier);
    if (silentAt == 1) {
      EXPECT_EQ(presenter_.lastMessage(), timeout + QStringLiteral("Файл %1 оставлен без изменений.").arg(path));
      EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
    } else {
      EXPECT_EQ(presenter_.lastMessage(), timeout + KeptLine(100, path));
      EXPECT_EQ(FileBytes(path + QStringLiteral(".part")), flash.substr(0, 100));
    }
  }
  // With the fault gone the same read runs to its end and may replace the earlier dump.
  reg_.ClearFaults();
  WithWindow([&] { Read(QStringLiteral("0"), QStringLiteral("200"), path); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно. Чтение данных завершено."));
  EXPECT_EQ(FileBytes(path), flash);
  // The part file of the failed read outlives the successful one; nothing deletes it.
  EXPECT_EQ(testsupport::FolderNames(ws_.Path(QString())),
            (QStringList{"dump.bin", "dump.bin.part", "qzinit.ini"}));  // no temporary file left
}

// A block whose hexadecimal field goes bad part-way gives the bytes before the bad pair.
TEST_F(FlashMemoryWindowTest, ABadFieldKeepsTheGoodBytesOfItsBlock) {
  const std::string flash = FillFlash(0, 100);
  // The counter is shared through a pointer, so it keeps counting across calls even if the handler
  // is copied, and the lambda need not be mutable.
  auto served = std::make_shared<int>(0);
  reg_.On(0xF1, [flash, served](sim::Register& r, const sim::Request&) {
    // Each call serves the next 50 bytes in turn, whatever address the request names.
    std::string hex = Hex(flash.substr(static_cast<size_t>(*served) * 50, 50));
    // Index 7 is the second digit of the pair at 6 and 7, so bytes 0 to 2 of this block are good
    // and the total kept is 50 + 3 = 53.
    if (++*served == 2) hex[7] = 'g';  // the fourth byte of the second block
    return sim::MakeReply(r, "50;" + hex + ";");
  });
  const QString path = ws_.Path(QStringLiteral("bad.bin"));
  WithWindow([&] { Read(QStringLiteral("0"), QStringLiteral("100"), path); });
  EXPECT_EQ(presenter_.lastMessage(),
            QStringLiteral("Информация переданная регистратором неверна. Чтение данных остановлено.\n") +
                KeptLine(53, path));
  EXPECT_EQ(FileBytes(path + QStringLiteral(".part")), flash.substr(0, 53));
  EXPECT_EQ(Addresses(0xF1).size(), 2u);
}

// Closing the window during a read or a write stops it after the running block, as
// "Остановить" does; the window closes when the transfer has ended.
TEST_F(FlashMemoryWindowTest, ClosingTheWindowStopsATransferFirst) {
  const std::string flash = FillFlash(0, 200);
  // The bounds 0 and 200 in the name let the write case start without typing anything.
  const QString dump = ws_.Path(QStringLiteral("all_0_200.bin"));
  WriteFile(dump, flash);
  const struct {
    const char* name;
    uint8_t code;
    QString message;
    std::function<void()> start;
  } cases[] = {
      {"read", 0xF1, QStringLiteral("Чтение данных остановлено пользователем.\n") + KeptLine(50, ws_.Path("closed.bin")),
       [&] { Read(QStringLiteral("0"), QStringLiteral("200"), ws_.Path(QStringLiteral("closed.bin"))); }},
      {"write", 0xF2, QStringLiteral("Запись данных остановлено пользователем."),
       [&] {
         presenter_.answerFile(dump);
         Form7->Button4->click();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TakeRequests();
    presenter_.clear();
    // Starts as true so that the check fails if the action never gets as far as recording the real
    // value.
    bool visibleAfter = true;
    WithWindow([&] {
      // Queued before the transfer starts, so the close request arrives while the first block is
      // running.
      QMetaObject::invokeMethod(Form7, &QWidget::close, Qt::QueuedConnection);
      c.start();
      // Sampled as soon as the transfer returns, still inside the action, to show that the window
      // has closed by then and not merely at the end of the showing.
      visibleAfter = Form7->isVisible();
    });
    // Out of four blocks only the running one is sent.
    EXPECT_EQ(Addresses(c.code).size(), 1u);
    EXPECT_EQ(presenter_.lastMessage(), c.message);
    EXPECT_FALSE(visibleAfter);
    // Buttons disabled for the transfer must be usable again when the window is next shown.
    EXPECT_TRUE(Form7->Button1->isEnabled());
  }
}

// Reads that end early one after another: each keeps its bytes in a file of its own, the
// first free of "<name>.part", "<name>.part.1", ..., named in the message; no earlier
// one is replaced.
TEST_F(FlashMemoryWindowTest, AReadThatEndsEarlyNeverReplacesAnEarlierPart) {
  const QString path = ws_.Path(QStringLiteral("dump.bin"));
  WriteFile(path, "earlier dump");
  const QString timeout = QStringLiteral("Ошибка! Таймаут устройства! Чтение данных остановлено.\n");
  const QStringList parts{path + QStringLiteral(".part"), path + QStringLiteral(".part.1"),
                          path + QStringLiteral(".part.2")};
  std::vector<std::string> read;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The round serves as the seed, so each read brings different bytes and a part written over by
    // a later round would not match. Only the first block of 50 arrives.
    read.push_back(FillFlash(0, 100, round).substr(0, 50));
    SilentAfter(1);
    presenter_.clear();
    WithWindow([&] { Read(QStringLiteral("0"), QStringLiteral("100"), path); });
    EXPECT_EQ(presenter_.lastMessage(), timeout + KeptLine(50, path, parts[round]));
  }
  // Compared after all three rounds, when any replacement of an earlier part would already have
  // happened.
  for (int round = 0; round < 3; ++round) EXPECT_EQ(FileBytes(parts[round]), read[round]) << round;
  EXPECT_EQ(FileBytes(path), "earlier dump");
  EXPECT_EQ(testsupport::FolderNames(ws_.Path(QString())),
            (QStringList{"dump.bin", "dump.bin.part", "dump.bin.part.1", "dump.bin.part.2", "qzinit.ini"}));
}

// A dump that is a symbolic link is read through it: the file the link names gets the
// bytes and keeps its mode, the link stays; a read that ends early keeps its bytes beside
// that file.
TEST_F(FlashMemoryWindowTest, ADumpThatIsASymbolicLinkIsReadThroughIt) {
  const std::string flash = FillFlash(0, 120);
  ASSERT_TRUE(QDir(ws_.Path(QString())).mkdir(QStringLiteral("dumps")));
  const QString real = ws_.Path(QStringLiteral("dumps/flash.bin"));
  const QString link = ws_.Path(QStringLiteral("dump.bin"));
  WriteFile(real, "earlier dump");
  // An unusual mode, so that a newly created file with default permissions would be noticed after
  // the read.
  ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
  // A relative target is resolved from the link's own folder, so the link works wherever the
  // workspace lies.
  ASSERT_EQ(::symlink("dumps/flash.bin", QFile::encodeName(link).constData()), 0);
  WithWindow([&] { Read(QStringLiteral("0"), QStringLiteral("120"), link); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно. Чтение данных завершено."));
  EXPECT_EQ(FileBytes(real), flash);
  EXPECT_EQ(testsupport::FileMode(real), 0640u);
  // Still a link to the same file: writing the dump did not put a plain file in the link's place.
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(real).absoluteFilePath());

  // The second read gets one block and then silence, with the complete first dump already in
  // place.
  SilentAfter(1);
  WithWindow([&] { Read(QStringLiteral("0"), QStringLiteral("120"), link); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка! Таймаут устройства! Чтение данных остановлено.\n") +
                                          KeptLine(50, QStringLiteral("%1 (ссылка %2)").arg(real, link), real + QStringLiteral(".part")));
  // The part lies in the real file's folder, not beside the link.
  EXPECT_EQ(FileBytes(real + QStringLiteral(".part")), flash.substr(0, 50));
  // The full 120 bytes of the first read remain after the second one failed.
  EXPECT_EQ(FileBytes(real), flash);
  EXPECT_EQ(testsupport::FolderNames(ws_.Path(QStringLiteral("dumps"))), (QStringList{"flash.bin", "flash.bin.part"}));
}

// An ordinary user reading into a dump it protected (0444, in a folder it may write): the
// dump is refused with the system's reason before anything is sent, and keeps its bytes.
TEST_F(FlashMemoryWindowTest, AReadOnlyDumpIsRefusedToAnOrdinaryUser) {
  FillFlash(0, 120);
  const QString folder = ws_.Path(QStringLiteral("user"));
  ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_TRUE(testsupport::GiveToOrdinaryUser(ws_.Path(QString()), folder));
  const QString path = folder + QStringLiteral("/flash_0_120.bin");
  WriteFile(path, "protected dump");
  // Run as root, the test has just created the file as root's own, so it is handed to the ordinary
  // user to make that user the owner of the protected dump.
  if (testsupport::RunningAsRoot()) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), testsupport::kOrdinaryUser, testsupport::kOrdinaryGroup), 0);
  }
  // Done after writing, since an ordinary user could not open the file for writing once it is
  // 0444.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
  // The window is not shown in the child: Qt's painting threads are not there.
  const std::optional<QString> shown = testsupport::AsOrdinaryUser([&] {
    Read(QStringLiteral("0"), QStringLiteral("120"), path);
    return presenter_.lastMessage();
  });
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(*shown, QStringLiteral("Не удалось создать файл %1: нет прав доступа! Чтение данных отменено.").arg(path));
  EXPECT_EQ(FileBytes(path), "protected dump");
  EXPECT_TRUE(Addresses(0xF1).empty());
  // Neither a temporary file nor a part was left in the folder, although the user may create files
  // there.
  EXPECT_EQ(testsupport::FolderNames(folder), QStringList{"flash_0_120.bin"});
}

// A complete read whose dump cannot be put in its place (a folder took the name during
// the read): the message gives the reason, and the bytes read are kept beside it.
TEST_F(FlashMemoryWindowTest, ACompleteReadThatCannotBePutInPlaceKeepsItsBytes) {
  const std::string flash = FillFlash(0, 50);
  const QString path = ws_.Path(QStringLiteral("taken.bin"));
  // The handler runs while the block is being answered, after the name was accepted and before the
  // dump is put in place.
  reg_.On(0xF1, [flash, path](sim::Register& r, const sim::Request&) {
    // The inner folder makes "taken.bin" non-empty, so it cannot be removed like an empty folder
    // to make room.
    QDir().mkpath(path + QStringLiteral("/inside"));
    return sim::MakeReply(r, "50;" + Hex(flash) + ";");
  });
  WithWindow([&] { Read(QStringLiteral("0"), QStringLiteral("50"), path); });
  EXPECT_EQ(presenter_.lastMessage(),
            QStringLiteral("Не удалось записать файл %1: это папка, а не файл.\n").arg(path) + KeptLine(50, path));
  // All 50 bytes were read, and the failed last step must not lose them.
  EXPECT_EQ(FileBytes(path + QStringLiteral(".part")), flash);
  // The list names files only, which is why the folder "taken.bin" is not in it.
  EXPECT_EQ(testsupport::FolderNames(ws_.Path(QString())), (QStringList{"qzinit.ini", "taken.bin.part"}));
}

// A complete read takes the dump's place also where a rename would part it from a second
// name: both names hold the read.
TEST_F(FlashMemoryWindowTest, ADumpWithASecondNameKeepsIt) {
  const std::string flash = FillFlash(0, 120);
  const QString path = ws_.Path(QStringLiteral("flash_0_120.bin"));
  const QString second = ws_.Path(QStringLiteral("backup.bin"));
  WriteFile(path, "an earlier dump");
  // A hard link: both names refer to one file, so putting a new file under one name would leave
  // the other with the old bytes.
  ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
  WithWindow([&] { Read(QStringLiteral("0"), QStringLiteral("120"), path); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно. Чтение данных завершено."));
  EXPECT_EQ(FileBytes(path), flash);
  // The second name shows the new bytes too, so the existing file itself was rewritten.
  EXPECT_EQ(FileBytes(second), flash);
  EXPECT_EQ(testsupport::FolderNames(ws_.Path(QString())), (QStringList{"backup.bin", "flash_0_120.bin", "qzinit.ini"}));
}

// A complete read whose bytes cannot be synced when they are to take the dump's place:
// the message names the failed sync and the file the link names (on both its lines), the
// earlier dump stays, and the read is kept beside it.
TEST_F(FlashMemoryWindowTest, AReadThatCannotBeSyncedKeepsItsBytesAndSaysWhy) {
  const std::string flash = FillFlash(0, 50);
  ASSERT_TRUE(QDir().mkpath(ws_.Path(QStringLiteral("dumps"))));
  // The canonical path is used because the message names the file the link leads to; a link higher
  // up in the workspace path would otherwise make the texts differ.
  const QString real = QDir(ws_.Path(QStringLiteral("dumps"))).canonicalPath() + QStringLiteral("/flash.bin");
  const QString link = ws_.Path(QStringLiteral("flash.bin"));
  WriteFile(real, "an earlier dump");
  ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);
  {
    // Fsync reports an input/output error during this read only; the inner scope ends before the
    // files are examined.
    testsupport::FailFileCalls faults({.fsync = EIO, .fsyncFailures = -1});
    WithWindow([&] { Read(QStringLiteral("0"), QStringLiteral("50"), link); });
  }
  EXPECT_EQ(presenter_.lastMessage(),
            QStringLiteral("Не удалось записать файл %1 (ссылка %2): не удалось синхронизировать файл с диском: "
                           "ошибка ввода-вывода.\n")
                    .arg(real, link) +
                KeptLine(50, QStringLiteral("%1 (ссылка %2)").arg(real, link), real + QStringLiteral(".part")));
  EXPECT_EQ(FileBytes(real), "an earlier dump");
  // The failed sync costs the dump its replacement but not the data: the part holds all 50 bytes.
  EXPECT_EQ(FileBytes(real + QStringLiteral(".part")), flash);
  EXPECT_EQ(testsupport::FolderNames(ws_.Path(QStringLiteral("dumps"))), (QStringList{"flash.bin", "flash.bin.part"}));
}

}  // namespace
}  // namespace windowtest
