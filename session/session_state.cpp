/*
 * Ties the reporting of failed profile writes to the lifetime of Form2 and gives the program one
 * access point to the session state.
 */
#include "session/session_state.h"

#include "platform/profile.h"
#include "session/config_keys.h"
#include "ui/presenter.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form2"));
  platform::SetProfileWriteReport([](const QString& message) { ui::ShowMessage(message); });
}

TForm2::~TForm2() {
  platform::SetProfileWriteReport(nullptr);
  session::ForgetReportedSecrets();
}

namespace session {

SessionState& State() {
  // Values written here before Form2 exists are not carried over: once Form2 is set, State()
  // returns the window's own fields.
  static SessionState before;
  return Form2 != nullptr ? static_cast<SessionState&>(*Form2) : before;
}

}  // namespace session

#include "moc_session_state.cpp"
