// Program start: window creation order, start-up errors, caption, USB library probe and
// what happens to an exception that escapes a handler.
#include "fixture.h"

#include <QCoreApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLocale>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <stdexcept>

#include "app/application.h"
#include "app/translation.h"
#include "session/session_state.h"
#include "app/usb_probe.h"
#include "session/version.h"
#include "app/windows.h"
#include "ui/lamp.h"

namespace apptest {
namespace {

// The strict comparison rejects duplicate numbers as well as a wrong order. An empty registry has
// to stop the test first, because front() on an empty vector is undefined.
TEST(WindowRegistry, MainWindowFirstThenAscendingNumbers) {
  const auto& windows = app::WindowRegistry();
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.front().number, 1);
  for (size_t i = 1; i < windows.size(); ++i) EXPECT_LT(windows[i - 1].number, windows[i].number);
}

// Uses the USB probe as a hook: it runs during window creation and notes whether Form2 exists at
// that moment.
TEST_F(MainWindowTest, MainWindowIsCreatedBeforeAnyOtherWindow) {
  // Starts as true, so the test also fails if the probe is never called.
  bool otherWindowsAtProbe = true;
  app::SetUsbProbe([&] {
    otherWindowsAtProbe = Form2 != nullptr;
    return true;
  });
  ASSERT_TRUE(app::CreateWindows(app::WindowRegistry()));
  // The windows were created here directly, so the fixture has to be told that they exist.
  created_ = true;
  EXPECT_FALSE(otherWindowsAtProbe);
  EXPECT_NE(Form2, nullptr);
  // Creating a window does not show it.
  EXPECT_TRUE(Form2->isHidden());
}

// Creation steps for a registry of our own, recording what ran.
std::vector<int> g_created;
// The registry takes plain function pointers, which cannot capture anything, so the steps record
// their runs in a global.
void CreateOne() { g_created.push_back(1); }
void CreateThrowingStd() { throw std::runtime_error("Ошибка создания окна"); }
// An int is not derived from std::exception and carries no text to show.
void CreateThrowingOther() { throw 42; }
void CreateThree() { g_created.push_back(3); }
void DestroyNothing() {}

// The throwing step stands between two recording ones, so g_created tells whether creation
// stopped: {1} is right, {1, 3} would mean that it went on.
TEST_F(MainWindowTest, StartUpErrorIsShownOnceAndStopsCreation) {
  struct Case {
    void (*thrower)();
    QString message;
  };
  // For the thrown int a message still appears, but it is empty.
  const Case cases[] = {{&CreateThrowingStd, QStringLiteral("Ошибка создания окна")},
                        {&CreateThrowingOther, QString()}};
  for (const Case& c : cases) {
    // The recorder is global and would otherwise carry the first row's entry into the second.
    g_created.clear();
    presenter_->clear();
    const std::vector<app::WindowEntry> windows = {
        {1, &CreateOne, &DestroyNothing, nullptr}, {2, c.thrower, &DestroyNothing, nullptr}, {3, &CreateThree, &DestroyNothing, nullptr}};
    EXPECT_FALSE(app::CreateWindows(windows));
    EXPECT_EQ(g_created, std::vector<int>{1});
    // The whole list is compared, so a second message for the same error would fail.
    EXPECT_EQ(presenter_->messages(), QStringList{c.message});
  }
}

TEST(Caption, VersionAndBuildDate) {
  EXPECT_EQ(session::ProgramCaption(QStringLiteral("8.02"), QStringLiteral("Aug 18 2022")),
            QStringLiteral("ПО Quorza (вер. 8.02 от Aug 18 2022)"));
  EXPECT_EQ(session::ProgramCaption(QStringLiteral("8.02"), QStringLiteral("Jan 5 2023")),
            QStringLiteral("ПО Quorza (вер. 8.02 от Jan 5 2023)"));
  // The compiler's __DATE__ pads a one-digit day with a second space, as in "Jan  5 2023". This
  // pattern allows a single space only, so the padding must be gone.
  static const QRegularExpression date(QStringLiteral("^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [1-9][0-9]? [0-9]{4}$"));
  EXPECT_TRUE(date.match(session::BuildDate()).hasMatch()) << session::BuildDate().toStdString();
}

TEST_F(MainWindowTest, WindowCaptionIsTheProgramsVersionAndBuildDate) {
  CreateWindows();
  EXPECT_EQ(Form1->windowTitle(), QStringLiteral("ПО Quorza (вер. 8.02 от ") + session::BuildDate() + QLatin1Char(')'));
  // No register has been connected yet, so there is no model name.
  EXPECT_TRUE(Form1->ModelName.isEmpty());
}

// Every date picker of every window shows its date the one way the windows write dates.
TEST_F(MainWindowTest, EveryDatePickerShowsDayMonthYearWithDots) {
  CreateWindows();
  int pickers = 0;
  // Goes through the registry rather than a list of forms, so a newly registered window is covered
  // without changing the test.
  for (const app::WindowEntry& entry : app::WindowRegistry()) {
    QWidget* window = entry.instance();
    ASSERT_NE(window, nullptr) << entry.number;
    for (const QDateTimeEdit* picker : window->findChildren<QDateTimeEdit*>()) {
      ++pickers;
      EXPECT_EQ(picker->displayFormat(), QStringLiteral("dd.MM.yyyy"))
          << window->objectName().toStdString() << " " << picker->objectName().toStdString();
    }
  }
  EXPECT_GT(pickers, 0);  // the search itself found the pickers
}

// The user's locale is C (LANG=C.UTF-8) while it lives.
class CLocaleScope {
 public:
  CLocaleScope() { QLocale::setDefault(QLocale::c()); }
  ~CLocaleScope() { QLocale::setDefault(saved_); }

 private:
  // A default-constructed QLocale copies the current default. Members are initialised before the
  // constructor's body runs, so this holds the locale from before the switch to C, and the
  // destructor can put it back.
  QLocale saved_;
};

// The program's language reaches every date picker and its calendar whatever the user's
// locale; the picker's text stays digits and dots.
TEST_F(MainWindowTest, EveryDatePickerAndItsCalendarAreRussianUnderACLocale) {
  // Has to come before CreateWindows, so that the pickers are built under the C locale.
  CLocaleScope cLocale;
  CreateWindows();
  int pickers = 0;
  for (const app::WindowEntry& entry : app::WindowRegistry()) {
    for (QDateTimeEdit* picker : entry.instance()->findChildren<QDateTimeEdit*>()) {
      ++pickers;
      SCOPED_TRACE(entry.instance()->objectName().toStdString() + " " + picker->objectName().toStdString());
      // Day 2 and month 12 cannot be confused, and the one-digit day shows the leading zero:
      // "02.12.2024".
      picker->setDate(QDate(2024, 12, 2));
      EXPECT_EQ(picker->text(), QStringLiteral("02.12.2024"));
      const QCalendarWidget* calendar = picker->calendarWidget();
      // Qt returns null here for a picker without a calendar popup, so this also requires every
      // picker to have one.
      ASSERT_NE(calendar, nullptr);
      // This is the object name Qt gives the month button inside its calendar.
      const auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
      ASSERT_NE(month, nullptr);
      EXPECT_EQ(month->text(), QStringLiteral("декабрь"));
      const auto* days = calendar->findChild<QTableView*>();
      ASSERT_NE(days, nullptr);
      QStringList header;
      // The first row of the calendar's table holds the weekday names. Comparing all columns fixes
      // the language, Monday as the first day and the absence of a week number column.
      for (int column = 0; column < days->model()->columnCount(); ++column)
        header << days->model()->index(0, column).data().toString();
      EXPECT_EQ(header, (QStringList{"пн", "вт", "ср", "чт", "пт", "сб", "вс"}));
    }
  }
  EXPECT_GT(pickers, 0);
}

// An object whose event handler throws.
class Thrower : public QObject {
 public:
  // Selects what the next event throws: a std::exception with text, or a bare int.
  bool standard = true;
  bool event(QEvent* e) override {
    // Only User events throw. Others go to QObject as usual, so events that Qt itself sends to the
    // object do no harm.
    if (e->type() != QEvent::User) return QObject::event(e);
    if (standard) throw std::runtime_error("сбой обработчика");
    throw 7;
  }
};

// With and without the library, checks the lamp, label and button first, and then what becomes of
// an exception that leaves an event handler.
TEST_F(MainWindowTest, UsbLibraryProbe) {
  struct Case {
    bool found;
    QColor lamp;
    QString label;
    bool button7Enabled;
    bool ends;
  };
  const Case cases[] = {
      {true, ui::clYellow, QString(), true, true},
      {false, ui::clRed, QStringLiteral("Библиотека USB libusb-0.1.so.4 не установлена!"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    CreateWindows(c.found);
    EXPECT_EQ(Form1->Shape3->brushColor(), c.lamp);
    EXPECT_EQ(Form1->Label5->text(), c.label);
    EXPECT_EQ(Form1->Button7->isEnabled(), c.button7Enabled);
    // The handler is present only when the library was found, which is why the request to end the
    // program below follows the same flag.
    EXPECT_EQ(app::HasExceptionHandler(), c.found);

    // An exception escaping a handler: shown either way; the program ends only with the library.
    Thrower thrower;
    for (bool standard : {true, false}) {
      presenter_->clear();
      // The request stays set until cleared, so without this the second throw would be judged by
      // the first one's result.
      app::ClearTerminateRequest();
      thrower.standard = standard;
      QEvent event(QEvent::User);
      // sendEvent runs the handler before returning, so the exception has already been caught and
      // reported when the checks below read the result.
      QCoreApplication::sendEvent(&thrower, &event);
      EXPECT_EQ(presenter_->messages(), QStringList{standard ? QStringLiteral("сбой обработчика") : QString()});
      EXPECT_EQ(app::TerminateRequested(), c.ends);
    }
    // The next row creates the windows again, so these must be destroyed first and created_ reset
    // to match. Destroying them also removes the exception handler.
    app::DestroyWindows(app::WindowRegistry());
    created_ = false;
    EXPECT_FALSE(app::HasExceptionHandler());
  }
}

TEST(UsbProbe, LoadsByNameWithoutBinding) {
  // The C library serves as a name that is sure to load on a glibc system; the second name belongs
  // to no library.
  EXPECT_TRUE(app::ProbeLibrary("libc.so.6"));
  EXPECT_FALSE(app::ProbeLibrary("libquorza-absent.so.0"));
  EXPECT_STREQ(app::kUsbLibraryName, "libusb-0.1.so.4");
}

// Standard buttons and dialogs speak Russian like the program's own windows.
TEST(QtTranslation, StandardButtonsAreRussian) {
  // Installed before the message box exists, because its standard buttons take their text when
  // they are created.
  ASSERT_TRUE(app::InstallQtRussianTranslation());
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Button text may contain an ampersand that marks the shortcut letter. It is removed from a
  // copy, so the button keeps its own.
  const auto text = [&](QMessageBox::StandardButton b) { return box.button(b)->text().remove(u'&'); };
  EXPECT_EQ(text(QMessageBox::Yes), QStringLiteral("Да"));
  EXPECT_EQ(text(QMessageBox::No), QStringLiteral("Нет"));
  EXPECT_EQ(text(QMessageBox::Cancel), QStringLiteral("Отмена"));
  // Looks the text up by context and source string, which checks the file dialog's translation
  // without opening one.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Сохранить как"));
}

}  // namespace
}  // namespace apptest
