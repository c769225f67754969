// What stands where a goods file is expected: a FIFO, a folder or a link to a FIFO is
// reported by name and nothing waits on it; a link to a goods file is read and the file
// it points at stays as it was.
#include "support/window_fixture.h"

#include "sales/goods_window.h"
#include "support/file_faults.h"

namespace windowtest {
namespace {

TEST_F(WindowTest, GoodsFileThatIsNoRegularFileIsReportedWithoutWaiting) {
  testsupport::Watchdog watchdog;
  const QString real = ws_.Path(QStringLiteral("real.ART"));
  testsupport::PutFile(real, "7;Tea;1.00;1;1;\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0644), 0);
  ASSERT_TRUE(testsupport::MakeFifo(ws_.Path(QStringLiteral("fifo.ART"))));
  ASSERT_TRUE(QFile::link(ws_.Path(QStringLiteral("fifo.ART")), ws_.Path(QStringLiteral("to-fifo.ART"))));
  ASSERT_TRUE(QFile::link(real, ws_.Path(QStringLiteral("link.ART"))));
  ASSERT_TRUE(QDir(ws_.Path(QString())).mkdir(QStringLiteral("folder.ART")));
  const struct {
    const char* name;
    const char* reason;  // nullptr: read
  } cases[] = {
      {"fifo.ART", "это канал (FIFO), а не обычный файл"},
      {"to-fifo.ART", "это канал (FIFO), а не обычный файл"},
      {"folder.ART", "это папка, а не файл"},
      {"link.ART", nullptr},
  };
  ShowModal(Form20, [&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      presenter_.clear();
      Form20->Memo1->setPlainText(QStringLiteral("kept\n"));
      const QString path = ws_.Path(QString::fromLatin1(c.name));
      presenter_.answerFile(path);
      Form20->Button1->click();
      if (c.reason == nullptr) {
        EXPECT_TRUE(presenter_.messages().isEmpty());
        EXPECT_EQ(Form20->GoodsList(), QStringList{QStringLiteral("7;Tea;1.00;1;1;")});
        continue;
      }
      EXPECT_EQ(presenter_.lastMessage(),
                QStringLiteral("Не удалось открыть файл \"%1\": %2.").arg(path, QString::fromUtf8(c.reason)));
      EXPECT_EQ(Form20->GoodsList(), QStringList{QStringLiteral("kept")});
    }
  });
  EXPECT_EQ(testsupport::FileBytes(real), "7;Tea;1.00;1;1;\r\n");
  EXPECT_EQ(testsupport::FileMode(real), 0644u);
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
}  // namespace windowtest
