// The main window's activation: the configuration file's creation, the keys it reads,
// the port lists and the preselection, and a later activation.
#include "fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/secret.h"
#include "session/config_keys.h"
#include "session/session_state.h"
#include "support/file_calls.h"
#include "ui/presenter.h"

namespace apptest {
namespace {

// The activation shows this text when it finds no qzinit.ini, so the tests below also use it as
// the sign that a file was about to be created.
const QString kCreationMessage = QStringLiteral("Файл qzinit.ini отсутствует.\n Создание файла!");

// The first activation starts without a file and must write it; the second finds that file and
// must neither speak nor change a byte of it.
TEST_F(MainWindowTest, FirstActivationCreatesTheFileWithItsFiveKeys) {
  CreateWindows();
  ShowAndActivate();
  EXPECT_EQ(presenter_->messages(), (QStringList{kCreationMessage, UnsetPasswordMessage()}));
  EXPECT_EQ(Form2->IniPath, IniFile());
  const QByteArray created = ReadIni();
  // Dropping the carriage returns and the empty lines makes the comparison independent of line
  // ends and spacing. The order of sections and keys still counts.
  EXPECT_EQ(QString::fromLatin1(created).remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{"[CountryMode]", "Country code=0", "[Fiscal Printer]", "ExtendedTax=1", "smallform=0",
                         "[LogFile]", "Log=0", "LogName=quorza.log"}));
  EXPECT_FALSE(Form2->UseSmallStatusForm);
  EXPECT_FALSE(Form1->NoLogComments());

  // The recorded messages add up until they are cleared, so without this the check below would see
  // those of the first activation.
  presenter_->clear();
  Form1->FormActivate();
  EXPECT_TRUE(presenter_->messages().isEmpty());
  EXPECT_EQ(ReadIni(), created);
}

// A start that cannot make qzinit.ini says so before it asks for the access password to be
// written into that file.
TEST_F(MainWindowTest, AStartThatCannotMakeTheFileSaysSoBeforeAskingForThePassword) {
  // Each case pairs one obstacle with the reason the message must give. The first makes two file
  // calls fail with EACCES, the second needs no failing call because the link itself leads
  // nowhere.
  const struct {
    const char* name;
    testsupport::FileCallFaults faults;
    const char* linkTo;  // qzinit.ini a link to this, or none
    QString reason;
  } cases[] = {
      {"the folder takes no file", {.renameNoReplace = EACCES, .link = EACCES}, nullptr,
       QStringLiteral("нет прав доступа")},
      {"a link into a folder that is not there", {}, "missing/qzinit.ini",
       QStringLiteral("в папке %1 нельзя создать файл (нет такого файла или папки)").arg(WorkPath("missing"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.linkTo != nullptr) {
      // The target is relative, so it is resolved from the folder that holds the link. The folder
      // "missing" is not there, which leaves a dangling link.
      ASSERT_EQ(::symlink(c.linkTo, QFile::encodeName(IniFile()).constData()), 0);
    }
    CreateWindows();
    {
      // The faults last only for this block, so the checks and the clean-up after it work with
      // normal file calls.
      testsupport::FailFileCalls faults(c.faults);
      ShowAndActivate();
    }
    EXPECT_EQ(presenter_->messages(),
              (QStringList{kCreationMessage, QStringLiteral("Не удалось создать файл %1: %2.").arg(IniFile(), c.reason),
                           UnsetPasswordMessage()}));
    // QFileInfo::exists follows links, so a dangling link counts as no file here. The link itself
    // is still in the folder and is removed next.
    EXPECT_FALSE(QFileInfo::exists(IniFile()));
    QFile::remove(IniFile());
    // Each case gets a fresh fixture. The last SetUp of the loop is matched by the TearDown that
    // the test framework runs after the test body.
    TearDown();
    SetUp();
  }
}

// A newcomer's qzinit.ini holds no access password: the start says so once, naming the
// key, the file and what to write there. A password that is set is not talked about, nor
// one whose key is lost (that has a notice of its own).
TEST_F(MainWindowTest, StartSaysOnceThatNoAccessPasswordIsSet) {
  struct Case {
    const char* name;
    QByteArray ini;
    bool loseKey;
    QString said;  // what the start says, empty for nothing
  };
  // One sealed value serves both sealed cases. The last case asserts that it deletes the key file,
  // so that file has to be there still after the earlier rounds of TearDown and SetUp.
  const QByteArray sealed = platform::ProtectSecret(QStringLiteral("4321")).toLatin1();
  ASSERT_TRUE(sealed.startsWith("enc1:"));
  // Only the beginning of the notice is given, as the messages are compared with startsWith below.
  const QString lost = QStringLiteral("Значение [Communication] AccessPassword в файле");
  const Case cases[] = {
      {"key missing", "[Communication]\r\nPort=ttyS0\r\n", false, UnsetPasswordMessage()},
      {"key empty", "[Communication]\r\nAccessPassword=\r\n", false, UnsetPasswordMessage()},
      {"set in the clear", "[Communication]\r\nAccessPassword=4321\r\n", false, QString()},
      {"set sealed", "[Communication]\r\nAccessPassword=" + sealed + "\r\n", false, QString()},
      {"sealed, key lost", "[Communication]\r\nAccessPassword=" + sealed + "\r\n", true, lost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(c.ini);
    if (c.loseKey) {
      // Without its key the sealed value can no longer be opened, though the entry in the file is
      // not empty. The start must then report the lost key and not an unset password.
      ASSERT_TRUE(QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + "/quorza/secret.key"));
    }
    // This runs before the windows exist in every round, so that a notice given in an earlier case
    // cannot keep this one quiet.
    session::ForgetReportedSecrets();
    CreateWindows();
    ShowAndActivate();
    const QStringList messages = presenter_->messages();
    // This is an assertion and not an expectation because messages[0] is read next and must exist.
    ASSERT_EQ(messages.size(), c.said.isEmpty() ? 0 : 1);
    if (!c.said.isEmpty()) {
      EXPECT_TRUE(messages[0].startsWith(c.said)) << messages[0].toStdString();
    }
    presenter_->clear();
    Form1->FormActivate();  // a later activation
    EXPECT_TRUE(presenter_->messages().isEmpty());
    TearDown();
    SetUp();
  }
}

TEST_F(MainWindowTest, ActivationRunsOncePerShowingNotOnEveryReturnOfFocus) {
  CreateWindows();
  ShowAndActivate();
  ASSERT_EQ(presenter_->messages(), (QStringList{kCreationMessage, UnsetPasswordMessage()}));
  // With the file gone, any further activation would show the creation message again.
  QFile::remove(IniFile());
  // Another window takes the activation away and the main window gets it back, which is what a
  // user does by switching between windows. The main window is never hidden, so this is still the
  // same showing.
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  // The change of active window is delivered through the event loop. Without pumping it here and
  // after the return, the checks could pass before anything had happened.
  ui::ProcessMessages();
  QApplication::setActiveWindow(Form1);
  Form1->activateWindow();
  ui::ProcessMessages();
  // The count is still that of the first showing: the creation message and the password notice.
  EXPECT_EQ(presenter_->messages().size(), 2);
  EXPECT_FALSE(QFile::exists(IniFile()));
}

TEST_F(MainWindowTest, ActivationWaitsAndStepsThroughTheClock) {
  CreateWindows();
  // The totals start from zero here, so the figures below cover only the showing and its
  // activation.
  clock_.reset();
  ShowAndActivate();
  // The one-second wait is a plain pause of the clock (the scan's steps pump messages).
  EXPECT_EQ(clock_.pausedMs(), 1000);
  EXPECT_EQ(clock_.pauses(), 1);
}

// One case of the key test: the file to write and the check to run after the activation. The
// checks capture nothing and read the windows through the global pointers.
struct KeyCase {
  const char* name;
  QByteArray ini;
  std::function<void()> check;
};

// All cases share one window. Each round writes its file, moves some controls away from their
// expected state, activates again and then looks at the result.
TEST_F(MainWindowTest, ActivationReadsEachKey) {
  // The names are set before the first activation, so the lists hold three ports. A saved port
  // that is not among them falls back to index 0, "ttyS0".
  ports_.setNames({"ttyS0", "ttyUSB0", "ttyUSB1"});
  const KeyCase cases[] = {
      {"port in another letter case", "[Communication]\r\nPort=TTYUSB1\r\n",
       [] { EXPECT_EQ(Form1->ComboBox1->currentText(), "ttyUSB1"); }},
      {"port no longer present", "[Communication]\r\nPort=ttyACM7\r\n",
       [] { EXPECT_EQ(Form1->ComboBox1->currentIndex(), 0); }},
      {"speed not listed", "[Communication]\r\nSpeed=14400\r\n",
       [] { EXPECT_EQ(Form1->ComboBox2->currentText(), "9600"); }},
      {"speed listed", "[Communication]\r\nSpeed=115200\r\n",
       [] { EXPECT_EQ(Form1->ComboBox2->currentIndex(), 10); }},
      {"speed missing", "[Communication]\r\n", [] { EXPECT_EQ(Form1->ComboBox2->currentIndex(), 6); }},
      {"UseIDdef 01 fills the ID_DEV in upper case", "[Communication]\r\nIDDEV=abc12def\r\nUseIDdef=01\r\n",
       [] { EXPECT_EQ(Form1->Edit2->text(), "ABC12DEF"); }},
      {"UseIDdef 0 keeps the ID_DEV edit", "[Communication]\r\nIDDEV=abc12def\r\nUseIDdef=0\r\n",
       [] { EXPECT_EQ(Form1->Edit2->text(), "typed"); }},
      {"USBvol yes is not Yes", "[Communication]\r\nUSBvol=yes\r\n",
       [] { EXPECT_TRUE(Form1->Button9->isHidden()); }},
      {"USBvol Yes", "[Communication]\r\nUSBvol=Yes\r\n", [] { EXPECT_FALSE(Form1->Button9->isHidden()); }},
      {"NoLocal 01 is not 1", "[Communication]\r\nNoLocal=01\r\n", [] { EXPECT_FALSE(Form1->SkipLocalMode); }},
      {"NoLocal 1", "[Communication]\r\nNoLocal=1\r\n", [] { EXPECT_TRUE(Form1->SkipLocalMode); }},
      {"empty Comments keeps comments, saved port selected",
       "[Communication]\r\nPort=ttyUSB0\r\n[LogFile]\r\nComments=\r\n",
       [] {
         EXPECT_FALSE(Form1->NoLogComments());
         EXPECT_EQ(Form1->ComboBox1->currentText(), "ttyUSB0");
       }},
      {"Comments No", "[LogFile]\r\nComments=No\r\n", [] { EXPECT_TRUE(Form1->NoLogComments()); }},
      {"Address cut to its room", "[Communication]\r\nAddress=" + QByteArray(40, 'a') + "\r\n",
       [] { EXPECT_EQ(Form1->Edit1->text(), QString(29, QLatin1Char('a'))); }},
      {"Terminal shows the bank terminal group", "[Communication]\r\nTerminal=1\r\n",
       [] { EXPECT_FALSE(Form1->GroupBox2->isHidden()); }},
      {"no Terminal hides it", "[Communication]\r\n", [] { EXPECT_TRUE(Form1->GroupBox2->isHidden()); }},
      {"smallform", "[Fiscal Printer]\r\nsmallform=1\r\n", [] { EXPECT_TRUE(Form2->UseSmallStatusForm); }},
  };
  CreateWindows();
  Form1->FormActivate();  // the start, and what it says, are not this test's
  presenter_->clear();
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(c.ini);
    // The text is a marker: the case with UseIDdef=0 expects to find it untouched, the one with 01
    // expects it replaced by "ABC12DEF".
    Form1->Edit2->setText("typed");
    // Both lists are moved off the values checked below, so index 0 and "115200" can only come
    // from the activation.
    Form1->ComboBox3->setCurrentIndex(2);
    Form1->ComboBox4->setCurrentIndex(0);
    Form1->FormActivate();
    c.check();
    // None of these files sets an access password, so this also shows that the notice about it is
    // not repeated after the first activation.
    EXPECT_TRUE(presenter_->messages().isEmpty());
    EXPECT_EQ(Form1->ComboBox3->currentIndex(), 0);
    EXPECT_EQ(Form1->ComboBox4->currentText(), "115200");
    for (QWidget* button : {Form1->Button1, Form1->Button3, Form1->Button7, Form1->Button23})
      EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  }
}

TEST_F(MainWindowTest, PortListsAreRefilledInTheSystemsOrder) {
  CreateWindows();
  // The names are unsorted and one comes twice. Three entries in this same order show that the
  // lists neither sort nor drop duplicates.
  ports_.setNames({"ttyUSB3", "ttyS0", "ttyUSB3"});
  Form1->FormActivate();
  // The casts give both entries the same pointer type, which a braced list in a range loop needs.
  for (QComboBox* combo : {static_cast<QComboBox*>(Form1->ComboBox1), static_cast<QComboBox*>(Form1->ComboBox3)}) {
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "ttyUSB3");
    EXPECT_EQ(combo->itemText(1), "ttyS0");
    EXPECT_EQ(combo->currentIndex(), 0);
  }
  // With no ports the old entries must go as well. The text is checked apart from the index,
  // because an editable list can hold text while its index is -1.
  ports_.setNames({});
  Form1->FormActivate();
  EXPECT_EQ(Form1->ComboBox1->count(), 0);
  EXPECT_EQ(Form1->ComboBox1->currentIndex(), -1);
  EXPECT_TRUE(Form1->ComboBox1->currentText().isEmpty());
}

TEST_F(MainWindowTest, DroppingDownAListRefillsItAndSelectsTheFirstPort) {
  CreateWindows();
  ports_.setNames({"ttyS0", "ttyS1", "ttyS2"});
  Form1->FormActivate();
  // "ttyS2" is chosen so that a kept selection would show: it is still present after the refill,
  // at index 3, but the first port must win.
  Form1->ComboBox1->setCurrentIndex(2);
  ports_.setNames({"ttyACM0", "ttyS0", "ttyS1", "ttyS2"});
  // The window is shown first so that the list opens as it does for a user; opening it is what
  // triggers the refill.
  Form1->show();
  Form1->ComboBox1->showPopup();
  Form1->ComboBox1->hidePopup();
  EXPECT_EQ(Form1->ComboBox1->count(), 4);
  EXPECT_EQ(Form1->ComboBox1->currentText(), "ttyACM0");
}

TEST_F(MainWindowTest, WorkDirStaysWhereTheFirstActivationFoundIt) {
  CreateWindows();
  ShowAndActivate();
  const QString first = Form2->IniPath;
  QTemporaryDir elsewhere;
  // Changing the process's folder would mislead a path worked out anew: the new folder is empty,
  // so the activation would show the creation message.
  QDir::setCurrent(elsewhere.path());
  presenter_->clear();
  Form1->FormActivate();
  EXPECT_EQ(Form2->IniPath, first);
  EXPECT_TRUE(presenter_->messages().isEmpty());
}

TEST_F(MainWindowTest, LaterActivationLeavesAnOpenLinkAsItIs) {
  ports_.setNames({"ttyS0", "ttyUSB0"});
  WriteIni("[Communication]\r\nAddress=relay.example\r\n");
  CreateWindows();
  Form1->FormActivate();
  Form1->ComboBox1->setCurrentIndex(1);
  // Index 9 is 57600, which differs from the 9600 in the second file, so a speed that was read
  // again would be noticed.
  Form1->ComboBox2->setCurrentIndex(9);
  Form1->SetConnKind(1);
  // The connected state is only set through the setters; no port is opened. SetControls comes
  // after both so that the buttons follow that state.
  Form1->SetIsConnected(true);
  Form1->SetControls();

  // Everything the activation could pick up now differs: the port list, the speed and the address.
  ports_.setNames({"ttyS5"});
  WriteIni("[Communication]\r\nAddress=other.example\r\nSpeed=9600\r\n");
  Form1->FormActivate();
  EXPECT_TRUE(Form1->IsConnected());
  EXPECT_EQ(Form1->Button3->text(), "Отключить");
  EXPECT_FALSE(Form1->Button7->isEnabled());
  EXPECT_FALSE(Form1->Button23->isEnabled());
  // Port, port list and speed stay as they were while connected. The address is the exception: it
  // is read from the file again.
  EXPECT_EQ(Form1->ComboBox1->currentText(), "ttyUSB0");
  EXPECT_EQ(Form1->ComboBox1->count(), 2);
  EXPECT_EQ(Form1->ComboBox2->currentText(), "57600");
  EXPECT_EQ(Form1->Edit1->text(), "other.example");
}

}  // namespace
}  // namespace apptest
