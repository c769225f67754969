#include "session/session_state.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Form2")); }

namespace session {

SessionState& State() {
  static SessionState before;
  return Form2 != nullptr ? static_cast<SessionState&>(*Form2) : before;
}

}  // namespace session

#include "moc_session_state.cpp"
