// Confirmation dialog of programming: "Продолжить" or "Отменить"; the check boxes keep
// their states from one showing to the next.
#include "settings/program_confirm_window.h"

TForm22* Form22 = nullptr;

TForm22::TForm22(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form22"));
  connect(Button1, &QPushButton::clicked, this, &TForm22::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm22::Button2Click);
}

void TForm22::Button1Click() {
  ConfirmCancelled = false;
  close();
}

void TForm22::Button2Click() {
  ConfirmCancelled = true;
  close();
}

#include "moc_program_confirm_window.cpp"
