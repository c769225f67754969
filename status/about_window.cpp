// The About window: names the program's version and build date and the models it serves.
#include "status/about_window.h"

#include "session/version.h"
#include "status/window_flags.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form3"));
  setWindowFlags(status::kToolWindowFlags);
  Label1->setText(session::ProgramCaption());
  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

void TForm3::Button1Click() { close(); }

#include "moc_about_window.cpp"
