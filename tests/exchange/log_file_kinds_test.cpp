// What stands where the protocol log is expected: a symbolic link, a FIFO or a folder is
// never written, the user is told once, the exchange goes on, nothing waits, and the file
// a link points at keeps its bytes and its mode.
#include "fixture.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "support/file_faults.h"

namespace exchange_test {
namespace {

class LogFileKindsTest : public PtyLinkTest {};

TEST_F(LogFileKindsTest, ALogNameThatIsNoRegularFileIsRefusedWithAMessage) {
  testsupport::Watchdog watchdog;
  const QString real = QString::fromStdString(workDir.File("real.txt"));
  testsupport::PutFile(real, "linked bytes\n");
  ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0644), 0);
  ASSERT_TRUE(QFile::link(real, QString::fromStdString(workDir.File("link.log"))));
  ASSERT_TRUE(testsupport::MakeFifo(QString::fromStdString(workDir.File("fifo.log"))));
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(workDir.File("folder.log"))));
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"link.log", "это символическая ссылка, а не обычный файл"},
      {"fifo.log", "это канал (FIFO), а не обычный файл"},
      {"folder.log", "это папка, а не файл"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    reg.ClearRequests();
    qzlink::Link logged(&host);
    logged.SetLogFile(c.name);
    ASSERT_GE(logged.OpenPort(server->SlavePath(), 115200), 0);
    EXPECT_NE(logged.SendCommand(0x21, "123456;"), nullptr);
    EXPECT_NE(logged.SendCommand(0x21, "123456;"), nullptr);
    logged.ClosePort();
    EXPECT_EQ(reg.RequestCount(), 2u);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], QStringLiteral("Файл протокола %1 не ведётся: %2.")
                                    .arg(QString::fromStdString(workDir.File(c.name)), QString::fromUtf8(c.reason)));
  }
  EXPECT_EQ(testsupport::FileBytes(real), "linked bytes\n");
  EXPECT_EQ(testsupport::FileMode(real), 0644u);
}

}  // namespace
}  // namespace exchange_test
