// What stands where a script file is expected: a FIFO or a link to one is reported by
// name and nothing waits on it, a folder is no file; a link to a script runs it and the
// file it points at stays as it was.
#include "script_fixture.h"

#include <gmock/gmock.h>

#include "support/file_faults.h"

namespace scripttest {
namespace {

using ::testing::ElementsAre;

TEST_F(ScriptTest, AScriptThatIsNoRegularFileIsReportedWithoutWaiting) {
  testsupport::Watchdog watchdog;
  const QString real = WriteScript("+from the linked file\n", "real.txt");
  ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0644), 0);
  const QByteArray realBytes = testsupport::FileBytes(real);
  const QString fifo = dir.filePath("fifo.txt");
  ASSERT_TRUE(testsupport::MakeFifo(fifo));
  ASSERT_TRUE(QFile::link(fifo, dir.filePath("to-fifo.txt")));
  ASSERT_TRUE(QFile::link(real, dir.filePath("link.txt")));
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));

  for (const char* name : {"fifo.txt", "to-fifo.txt", "folder.txt"})
    EXPECT_EQ(interp.Run(dir.filePath(name)), console::ScriptEnd::NotStarted) << name;
  const std::string unreadable = "Внимание! Файл не удается прочитать!\n";
  const std::string why = ": это канал (FIFO), а не обычный файл";
  EXPECT_THAT(host.messages, ElementsAre(unreadable + dir.filePath("fifo.txt").toStdString() + why,
                                         unreadable + dir.filePath("to-fifo.txt").toStdString() + why,
                                         "Внимание! Файл не найден!"));

  host.messages.clear();
  interp.Run(dir.filePath("link.txt"));
  EXPECT_THAT(host.monitor, ElementsAre("Комментарий:: from the linked file!!!"));
  EXPECT_EQ(testsupport::FileBytes(real), realBytes);
  EXPECT_EQ(testsupport::FileMode(real), 0644u);
}

}  // namespace
}  // namespace scripttest
