// A protocol log that cannot be written (a disk that fills up, before the first byte or
// part-way): the user is told once per connection, naming the file and the reason, and
// every exchange goes on.
#include "fixture.h"

#include <QString>

#include "platform/files.h"
#include "support/file_faults.h"

namespace exchange_test {
namespace {

class LogWriteFailureTest : public PtyLinkTest {};

TEST_F(LogWriteFailureTest, AFailedWriteIsSaidOncePerConnectionAndTheExchangesGoOn) {
  const struct {
    const char* name;
    rlim_t limit;  // bytes the log may hold
  } cases[] = {
      {"nothing.log", 0},   // not even the session line
      {"part-way.log", 60},  // the session line, then a cut entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    reg.ClearRequests();
    qzlink::Link logged(&host);
    {
      testsupport::FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.ok());
      for (int connection = 0; connection < 2; ++connection) {
        logged.SetLogFile(c.name);  // as the main window does at each connection
        ASSERT_GE(logged.OpenPort(server->SlavePath(), 115200), 0);
        for (int i = 0; i < 3; ++i) EXPECT_NE(logged.SendCommand(0x21, "123456;"), nullptr);
        logged.ClosePort();
      }
    }
    EXPECT_EQ(reg.RequestCount(), 6u);
    const QString said = QStringLiteral("Запись в файл протокола %1 не удалась: %2.")
                             .arg(QString::fromStdString(workDir.File(c.name)), platform::SystemReason(EFBIG));
    EXPECT_EQ(host.messages, (std::vector<QString>{said, said}));
    EXPECT_EQ(testsupport::FileBytes(QString::fromStdString(workDir.File(c.name))).size(), c.limit);
  }
}

}  // namespace
}  // namespace exchange_test
