// The program-wide session state, kept in the never-shown window Form2, and the state
// the main window and the other windows share through it.
#pragma once

#include "link/reply.h"

#include <QString>
#include <QWidget>

#include "session/model_rules.h"

namespace session {

struct SessionState {
  // The reply record of the last command any window sent; null after an aborted send.
  qzlink::TReply* LastReply = nullptr;
  // The working directory of the first activation, and the configuration file in it.
  QString WorkDir;
  QString IniPath;
  // The register's protocol version (or the one the configuration forces) and its value.
  QString VersionText;
  double VersionNumber = 0.0;
  QString PriorityLevel;
  QString ElJournalMode;
  int VersionOverride = 0;
  bool StatusAvailable = false;
  bool IsRzqModel = false;
  bool UseSmallStatusForm = false;

  // What the connected register's model and paper decide for the windows; each window
  // applies its part when it is shown. Narrow paper as the last connection read it.
  ModelRuleState ModelRules;
  bool NarrowPaper = false;
  // The main window's chosen serial speed at the last serial connection or speed
  // choice; 0 for none.
  int SerialBaud = 0;
  // The main window's HeadFootPar key, read at activation.
  int HeadFootParam = 0;
  // The number of payment types of the connected register (10 until a register says).
  int PaymentTypeCount = 0;
  // The port name of the register's USB virtual COM port as the last scan or restart
  // found it; empty when none.
  QString UsbVcpName;
};

}  // namespace session

// Holds the session state; created second at start and never shown.
class TForm2 : public QWidget, public session::SessionState {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);
  // A failed write of qzinit.ini is shown in a message while Form2 exists; the secrets
  // reported as unopened are reported again in the next session.
  ~TForm2() override;
};

extern TForm2* Form2;

namespace session {

// The session state: Form2's, or a static one before Form2 exists (tests, start-up).
SessionState& State();

}  // namespace session
