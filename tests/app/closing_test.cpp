// Closing the main window ends the program whatever the program is doing at that moment.
#include "fixture.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPushButton>
#include <QThread>

#include "app/application.h"

namespace apptest {
namespace {

// The activation waits one second (a plain pause), then scans the tty devices one step at
// a time, each step a pause that pumps messages. A close the engineer made meanwhile is
// delivered at one of those pumps; the program's message loop must then end.
TEST_F(MainWindowTest, CloseDuringTheActivationEndsTheMessageLoop) {
  struct Case {
    const char* name;
    int wait;  // the clock's wait at which the close arrives: 1 is the one-second pause
    std::function<void()> close;
  };
  const Case cases[] = {
      {"Закрыть during the first wait", 1, [] { Form1->Button1->click(); }},
      {"close box during the first wait", 1, [] { Form1->close(); }},
      {"Закрыть during a scan step", 3, [] { Form1->Button1->click(); }},
      {"close box during the last scan step", 7, [] { Form1->close(); }},
  };
  for (int i = 0; i < 5; ++i) sysfs_.AddPlatformTty(QStringLiteral("ttyS%1").arg(i));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateWindows();
    int waits = 0;
    bool closeSent = false;
    clock_.beforeWait = [&] {
      if (++waits != c.wait) return;
      // Queued, as a click arrives from the window system while the program is busy.
      QMetaObject::invokeMethod(qApp, c.close, Qt::QueuedConnection);
      closeSent = true;
    };
    // A message loop that is about to wait for events with the main window closed has
    // missed the end: it would wait forever.
    bool stuck = false;
    const QMetaObject::Connection guard =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
          if (!closeSent || Form1->isVisible() || QThread::currentThread()->loopLevel() != 1) return;
          stuck = true;
          QCoreApplication::exit(1);
        });
    Form1->show();
    const int code = QApplication::exec();
    QObject::disconnect(guard);
    clock_.beforeWait = nullptr;
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
    EXPECT_TRUE(closeSent);
    EXPECT_GE(waits, 7);  // the activation ran to its end
    EXPECT_FALSE(stuck);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Form1->isVisible());
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace apptest
