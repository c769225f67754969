// The program-wide session state, kept in the never-shown window Form2.
#pragma once

#include "link/reply.h"

#include <QString>
#include <QWidget>

namespace app {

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
};

}  // namespace app

// Holds the session state; created second at start and never shown.
class TForm2 : public QWidget, public app::SessionState {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);
};

extern TForm2* Form2;
