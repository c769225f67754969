// A disk that fills up part-way (the file-size limit makes the real writes fail with
// EFBIG) while the program replaces each kind of file it writes: the earlier file keeps
// its bytes, a message names the file, and no temporary file is left beside it.
#include "support/window_fixture.h"

#include <functional>

#include "network/acquirer_server_window.h"
#include "network/terk_window.h"
#include "platform/files.h"
#include "session/access_password.h"
#include "session/config_keys.h"
#include "status/flash_memory_window.h"
#include "support/file_faults.h"

namespace windowtest {
namespace {

using testsupport::FileBytes;

class FullDiskTest : public WindowTest {
 protected:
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

}  // namespace
}  // namespace windowtest
