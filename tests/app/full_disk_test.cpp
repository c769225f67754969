// A disk that fills up part-way (the file-size limit makes the real writes fail with
// EFBIG) while the program replaces each kind of file it writes: the earlier file keeps
// its bytes, a message names the file, and no temporary file is left beside it. An action
// that writes several keys of qzinit.ini says one message for all of them.
#include "support/window_fixture.h"

#include <functional>
#include <vector>

#include "connect_fixture.h"
#include "console/command_test_window.h"
#include "console/script_runner_window.h"
#include "network/acquirer_server_window.h"
#include "network/terk_window.h"
#include "platform/files.h"
#include "session/access_password.h"
#include "session/config_keys.h"
#include "status/flash_memory_window.h"
#include "support/file_calls.h"
#include "support/file_faults.h"
#include "wireless/wifi_params_window.h"

namespace windowtest {
namespace {

using testsupport::FileBytes;

class FullDiskTest : public WindowTest {
 protected:
  // The whole-file saves a window makes of a file the engineer names.
  struct WholeFileSave {
    const char* name;
    const char* file;
    std::function<void(const QString& path)> save;
  };
  std::vector<WholeFileSave> WholeFileSaves() {
    return {
        {"server parameters", "acq.TX1",
         [this](const QString& path) {
           Form49->Edit1->setText(QStringLiteral("192.168.100.200"));
           presenter_.answerFile(path);
           Form49->Button5->click();
         }},
        {"internal log", "log.txt",
         [this](const QString& path) {
           Form57->Memo1->setPlainText(QStringLiteral("1;15.03.24 10:11;E1;0;srv;1;;ok;1;\n2;15.03.24 10:12;E2;"));
           presenter_.answerFile(path);
           Form57->Button8->click();
         }},
    };
  }

  // The configuration, long enough that a whole rewrite goes past the limit.
  QByteArray InitialIni() const override {
    return WindowTest::InitialIni() + "[Fiscal Printer]\r\nsmallform=0\r\n" +
           QByteArray("; a comment line that makes the file long\r\n").repeated(45);
  }
};

TEST_F(FullDiskTest, TheEarlierFileStaysAndTheMessageNamesIt) {
  const struct Case {
    const char* name;
    const char* file;
    rlim_t limit;  // bytes any file may hold while the save runs
    std::function<void(const QString& path)> save;
  } cases[] = {
      {"qzinit.ini", "qzinit.ini", 200,
       [](const QString& path) { session::WriteKey(path, session::cfg::Port, QStringLiteral("ttyUSB0")); }},
      {"server parameters", "acq.TX1", 20,
       [this](const QString& path) {
         Form49->Edit1->setText(QStringLiteral("192.168.100.200"));
         presenter_.answerFile(path);
         Form49->Button5->click();
       }},
      {"internal log", "log.txt", 30,
       [this](const QString& path) {
         Form57->Memo1->setPlainText(QStringLiteral("1;15.03.24 10:11;E1;0;srv;1;;ok;1;\n2;15.03.24 10:12;E2;"));
         presenter_.answerFile(path);
         Form57->Button8->click();
       }},
      {"flash dump", "flash.bin", 100,
       [this](const QString& path) {
         Form7->Edit4->setText(QStringLiteral("0"));
         Form7->Edit5->setText(QStringLiteral("150"));
         presenter_.answerFile(path);
         Form7->Button3->click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = ws_.Path(QString::fromLatin1(c.file));
    const QByteArray earlier = c.file == std::string("qzinit.ini") ? ReadIni() : QByteArray("earlier ").repeated(100);
    if (c.file != std::string("qzinit.ini")) testsupport::PutFile(path, earlier);
    const QStringList before = testsupport::FolderNames(ws_.Path(QString()));
    presenter_.clear();
    {
      testsupport::FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.ok());
      c.save(path);
    }
    EXPECT_EQ(FileBytes(path), earlier);
    ASSERT_FALSE(presenter_.messages().isEmpty());
    EXPECT_TRUE(presenter_.lastMessage().contains(path)) << presenter_.lastMessage().toStdString();
    EXPECT_TRUE(presenter_.lastMessage().contains(platform::SystemReason(EFBIG)))
        << presenter_.lastMessage().toStdString();
    QStringList after = testsupport::FolderNames(ws_.Path(QString()));
    after.removeAll(QString::fromLatin1(c.file) + QStringLiteral(".part"));  // the bytes a read got
    EXPECT_EQ(after, before);
  }
}

// The one message of an action whose writes of qzinit.ini all failed on a full disk.
QString KeysNotSaved(const QString& ini, const QStringList& keys, bool kept) {
  return QStringLiteral("Не удалось записать файл %1: %2.\n%3 %4 %5%6.")
      .arg(ini, platform::SystemReason(EFBIG), keys.size() == 1 ? QStringLiteral("Значение") : QStringLiteral("Значения"),
           keys.join(QStringLiteral(", ")), keys.size() == 1 ? QStringLiteral("не сохранено") : QStringLiteral("не сохранены"),
           kept ? QStringLiteral(", файл оставлен без изменений") : QString());
}

TEST_F(FullDiskTest, AnActionThatWritesSeveralKeysSaysOneMessage) {
  const QString script = ws_.Path(QStringLiteral("script.txt"));
  testsupport::PutFile(script, "21135790;\r\n");
  const struct Case {
    const char* name;
    std::function<void()> act;
    QStringList keys;
  } cases[] = {
      {"command test save",
       [] {
         Form14->Edit6->setText(QStringLiteral("21"));
         Form14->Edit1->setText(QStringLiteral("135790;"));
         Form14->Button7->click();
       },
       // The empty slots lose nothing: the missing keys give the empty value.
       {"[Commands] Code1", "[Commands] Params1"}},
      {"WiFi window closed",
       [this] {
         ShowModal(Form56, [] {
           Form56->Edit1->setText(QStringLiteral("office"));
           Form56->Edit2->setText(QStringLiteral("wifipass"));
         });
       },
       {"[Wi-Fi Settings] SSID", "[Wi-Fi Settings] AutorizationMode", "[Wi-Fi Settings] EncryptMode",
        "[Wi-Fi Settings] Password"}},
      {"script runner's recent files",
       [this, script] {
         presenter_.answerFile(script);
         Form28->Button5Click();
       },
       {"[Files] File1"}},
      {"relay settings kept by the close button",
       [] {
         Form1->Edit1->setText(QStringLiteral("10.0.0.7"));
         Form1->Edit2->setText(QStringLiteral("000000001"));
         Form1->Button1->click();
       },
       {"[Communication] Address", "[Communication] IDDEV"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray earlier = ReadIni();
    presenter_.clear();
    {
      testsupport::FileSizeLimit limit(200);
      ASSERT_TRUE(limit.ok());
      c.act();
    }
    EXPECT_EQ(ReadIni(), earlier);
    EXPECT_EQ(presenter_.messages(), QStringList{KeysNotSaved(IniFile(), c.keys, true)});
  }
}

// "Закрыть" where the file cannot be written and holds no Address or IDDEV: an empty
// edit loses nothing (a missing key gives the empty value) and is not said; a typed value
// is.
TEST_F(FullDiskTest, TheCloseButtonSaysOnlyTheValuesTheFileDoesNotGive) {
  const struct Case {
    const char* name;
    const char* address;
    QStringList said;
  } cases[] = {
      {"both edits empty", "", {}},
      {"an address typed", "10.0.0.7", {"[Communication] Address"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray earlier = ReadIni();
    ASSERT_FALSE(earlier.contains("Address") || earlier.contains("IDDEV"));
    presenter_.clear();
    Form1->Edit1->setText(QString::fromLatin1(c.address));
    Form1->Edit2->clear();
    {
      testsupport::FileSizeLimit limit(200);
      ASSERT_TRUE(limit.ok());
      Form1->Button1->click();
    }
    EXPECT_EQ(ReadIni(), earlier);
    EXPECT_EQ(presenter_.messages(), c.said.isEmpty() ? QStringList{} : QStringList{KeysNotSaved(IniFile(), c.said, true)});
  }
}

TEST_F(FullDiskTest, TheFirstStartSaysOnceThatItsKeysWereNotSaved) {
  ASSERT_TRUE(QFile::remove(IniFile()));
  presenter_.clear();
  {
    testsupport::FileSizeLimit limit(10);  // the file is made, no key fits
    ASSERT_TRUE(limit.ok());
    Form1->FormActivate();
  }
  EXPECT_EQ(ReadIni(), QByteArray());
  // Made by this start: not "left as it was". Between the two, the start says that no
  // access password is set.
  const QStringList messages = presenter_.messages();
  ASSERT_EQ(messages.size(), 3) << messages.join(u'|').toStdString();
  EXPECT_EQ(messages[0], session::ConfigMissingMessage());
  EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Пароль доступа не задан: в файле ") + IniFile()));
  EXPECT_EQ(messages[2], KeysNotSaved(IniFile(),
                                      {"[CountryMode] Country code", "[Fiscal Printer] ExtendedTax", "[LogFile] Log",
                                       "[LogFile] LogName", "[Fiscal Printer] smallform"},
                                      false));
}

// A parameter file or the internal log saved on a full disk: the earlier file is said to
// be kept only when there was one.
TEST_F(FullDiskTest, TheEarlierFileIsNamedOnlyWhenThereWasOne) {
  const QString kept = QStringLiteral("Файл оставлен без изменений.");
  for (const WholeFileSave& c : WholeFileSaves()) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (earlier ? ", over an earlier file" : ", no earlier file"));
      const QString path = ws_.Path(QString::fromLatin1(c.file));
      QFile::remove(path);
      if (earlier) testsupport::PutFile(path, QByteArray(10, 'e'));
      presenter_.clear();
      {
        testsupport::FileSizeLimit limit(20);
        ASSERT_TRUE(limit.ok());
        c.save(path);
      }
      EXPECT_EQ(FileBytes(path), earlier ? QByteArray(10, 'e') : QByteArray("<missing>"));
      ASSERT_EQ(presenter_.messages().size(), 1);
      const QString message = presenter_.lastMessage();
      EXPECT_TRUE(message.startsWith(QStringLiteral("Не удалось записать файл %1: %2.")
                                         .arg(QDir::toNativeSeparators(path), platform::SystemReason(EFBIG))))
          << message.toStdString();
      EXPECT_EQ(message.contains(kept), earlier) << message.toStdString();
    }
  }
}

// A parameter file or the internal log that has a second name is written into; a write
// that fails part-way puts the earlier bytes back, and the message says so. Through a
// link, the message names the file the link names, and the link.
TEST_F(FullDiskTest, ASaveIntoTheFileThatFailsPartWaySaysWhatTheFileHolds) {
  ASSERT_TRUE(QDir().mkpath(ws_.Path(QStringLiteral("shared"))));
  const QByteArray earlier(40, 'e');
  for (const WholeFileSave& c : WholeFileSaves()) {
    SCOPED_TRACE(c.name);
    const QString path = ws_.Path(QString::fromLatin1(c.file));
    const QString second = ws_.Path(QStringLiteral("second"));
    testsupport::PutFile(path, earlier);
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    presenter_.clear();
    {
      testsupport::FailFileCalls faults({.write = EIO, .writeBytes = 3, .writeFailures = 1});
      c.save(path);
    }
    EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Не удалось записать файл %1: %2. Прежнее содержимое "
                                                                "файла восстановлено. Ошибка.")
                                                     .arg(path, platform::SystemReason(EIO))});
    EXPECT_EQ(FileBytes(path), earlier);
    EXPECT_EQ(FileBytes(second), earlier);
    QFile::remove(second);

    const QString real = QDir(ws_.Path(QStringLiteral("shared"))).canonicalPath() + u'/' + QString::fromLatin1(c.file);
    testsupport::PutFile(real, earlier);
    QFile::remove(path);
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(path).constData()), 0);
    presenter_.clear();
    {
      testsupport::FileSizeLimit limit(20);
      ASSERT_TRUE(limit.ok());
      c.save(path);
    }
    EXPECT_EQ(presenter_.messages(),
              QStringList{QStringLiteral("Не удалось записать файл %1 (ссылка %2): %3. Файл оставлен без "
                                         "изменений. Ошибка.")
                              .arg(real, path, platform::SystemReason(EFBIG))});
    EXPECT_EQ(FileBytes(real), earlier);
    QFile::remove(path);
  }
}

}  // namespace
}  // namespace windowtest

namespace apptest {
namespace {

// A connection writes Port and Speed; on a full disk both fail and one message says so.
TEST_F(ConnectTest, PortAndSpeedThatCannotBeSavedGiveOneMessage) {
  Start(QByteArray("; a comment line that makes the file long\r\n").repeated(10));
  const QByteArray earlier = ReadIni();
  {
    testsupport::FileSizeLimit limit(200);
    ASSERT_TRUE(limit.ok());
    Form1->Button3->click();
  }
  EXPECT_TRUE(Connected());
  EXPECT_EQ(ReadIni(), earlier);
  EXPECT_EQ(presenter_->messages(),
            QStringList{QStringLiteral("Не удалось записать файл %1: %2.\nЗначения [Communication] Port, "
                                       "[Communication] Speed не сохранены, файл оставлен без изменений.")
                            .arg(IniFile(), platform::SystemReason(EFBIG))});
}

// A connection whose Port and Speed the file holds already writes nothing, so a full disk
// (or a read-only file) says nothing at every later connection.
TEST_F(ConnectTest, PortAndSpeedTheFileHoldsAreNotWrittenAgain) {
  Start(QByteArray("; a comment line that makes the file long\r\n").repeated(10));
  Form1->Button3->click();
  ASSERT_TRUE(Connected());
  Form1->Button3->click();
  ASSERT_FALSE(Connected());
  const QByteArray saved = ReadIni();
  presenter_->clear();
  {
    testsupport::FileSizeLimit limit(200);
    ASSERT_TRUE(limit.ok());
    Form1->Button3->click();
  }
  EXPECT_TRUE(Connected());
  EXPECT_EQ(ReadIni(), saved);
  EXPECT_EQ(presenter_->messages(), QStringList{});
}

}  // namespace
}  // namespace apptest
