// The main window's activation: configuration file, panel settings, port lists and the
// scan for the register's virtual COM port.
#include "app/main_window.h"

#include <QDir>

#include "session/access_password.h"
#include "session/config_keys.h"
#include "session/session_state.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/profile.h"
#include "ui/presenter.h"
#include "wireless/gprs_module_window.h"

namespace {

constexpr int kActivationWaitMs = 1000;
constexpr int kScanStepMs = 100;
constexpr int kDefaultSpeedIndex = 6;        // "9600"
constexpr int kDefaultBankSpeedIndex = 10;   // "115200"

}  // namespace

void TForm1::FormActivate() {
  // The port scan processes pending events, so another activation can arrive while this one is
  // still working; it is dropped.
  if (activating_) return;
  activating_ = true;
  // What the start writes into qzinit.ini and cannot: one message at the end.
  const platform::ProfileReportScope oneMessage;
  // A link that is open stays as it is: its flag, its buttons and its port lists.
  const bool linkOpen = isConnected_;
  platform::ForceCNumericLocale();
  platform::CurrentClock().Sleep(kActivationWaitMs);
  // WorkDir is empty only until it is first filled here. Later activations reuse it, so a change
  // of the current directory does not move IniPath.
  const bool starting = Form2->WorkDir.isEmpty();  // the program's first activation
  if (starting) Form2->WorkDir = QDir::currentPath();
  Form2->IniPath = Form2->WorkDir + QLatin1Char('/') + QString::fromUtf8(session::kConfigFileName);
  const QString ini = Form2->IniPath;
  // The order matters: the file is ensured first, then the password is sealed, and only then are
  // the settings below read from it.
  session::EnsureConfigFile(ini);
  session::SealAccessPassword(ini);
  if (starting) session::ReportUnsetAccessPassword(ini);
  ReadConnectionKeys(ini);
  // Refilling clears the combos, which would lose the selected port of an open link.
  if (!linkOpen) RefillPortLists();
  ScanForVcom();
  if (!linkOpen) ComboBox3->setCurrentIndex(0);
  ReadSessionKeys(ini);
  if (Form61 != nullptr) Form61->LoadProviderSettings(ini);
  // Must follow RefillPortLists, which empties the lists and selects the first port.
  if (!linkOpen) PreselectPortAndSpeed(ini);
  Button1->setEnabled(true);
  if (!linkOpen) {
    Button3->setEnabled(true);
    Button7->setEnabled(true);
    Button23->setEnabled(true);
    ComboBox4->setCurrentIndex(kDefaultBankSpeedIndex);
  }
  activating_ = false;
}

void TForm1::ReadConnectionKeys(const QString& ini) {
  GroupBox2->setVisible(!session::ReadKey(ini, session::cfg::Terminal).isEmpty());
  Edit1->setText(session::ReadKey(ini, session::cfg::Address));
  const QString idDev = session::ReadKey(ini, session::cfg::IdDev).toUpper();
  // Edit2 is filled only when UseIdDef reads 1; otherwise its present text stays.
  if (session::ReadIntText(ini, session::cfg::UseIdDef) == 1) Edit2->setText(idDev);
}

void TForm1::RefillPortLists() {
  for (QComboBox* combo : {static_cast<QComboBox*>(ComboBox1), static_cast<QComboBox*>(ComboBox3)}) {
    combo->clear();
    combo->setEditText(QString());
    app::FillPortList(combo);
  }
}

void TForm1::ScanForVcom() {
  SetStatusText(QString());
  session::State().UsbVcpName.clear();  // none while the search runs (the panel reads it)
  // The callback's result steers the search. With -1, -1 and 0 for devices 0, 1 and 2, the port of
  // device 2 is returned after three steps, each with its own pause.
  session::State().UsbVcpName = app::SearchDevices([this](int n, QString& port) {
    // Devices count from 0 but the shown step from 1, so device 0 appears as step 1.
    SetStatusText(QStringLiteral("Тестирование USB устройств: Шаг ") + QString::number(n + 1));
    ui::Pause(kScanStepMs);
    repaint();
    ui::ProcessMessages();
    return GetUSBPort(n, QString::fromLatin1(app::kScanClass), QString::fromLatin1(app::kScanText), port);
  });
  SetStatusText(QString());
}

void TForm1::ReadSessionKeys(const QString& ini) {
  Form2->UseSmallStatusForm = session::ReadKey(ini, session::cfg::SmallForm) != 0;
  Form2->HeadFootParam = session::ReadKey(ini, session::cfg::HeadFootPar);
  // These texts are compared exactly, letter case included: "yes" leaves Button9 hidden, and "no"
  // leaves noLogComments_ false.
  Button9->setVisible(session::ReadKey(ini, session::cfg::UsbVol) == QLatin1String("Yes"));
  SkipLocalMode = session::ReadKey(ini, session::cfg::NoLocal) == QLatin1String("1");
  noLogComments_ = session::ReadKey(ini, session::cfg::Comments) == QLatin1String("No");
}

void TForm1::PreselectPortAndSpeed(const QString& ini) {
  const QString port = session::ReadKey(ini, session::cfg::Port);
  const QString speed = session::ReadKey(ini, session::cfg::Speed);
  // MatchFixedString ignores letter case, so a stored "TTYS0" finds "ttyS0". An empty key skips
  // the search, and both that and an unlisted port select the first entry.
  int portIndex = port.isEmpty() ? -1 : ComboBox1->findText(port, Qt::MatchFixedString);
  ComboBox1->setCurrentIndex(portIndex < 0 ? 0 : portIndex);
  const int speedIndex =
      speed.isEmpty() ? -1 : ComboBox2->findText(speed, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A missing or unlisted speed gives -1 and falls back to index 6, while a found index such as 4
  // is kept.
  ComboBox2->setCurrentIndex(speedIndex < 0 ? kDefaultSpeedIndex : speedIndex);
}
