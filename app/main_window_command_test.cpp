// The main window's opening of the command test window.
#include "app/main_window.h"

#include <QLabel>

#include "console/command_test_window.h"
#include "ui/presenter.h"

void TForm1::DoIt1() {
  if (Form14 == nullptr) return;
  Form14->setWindowTitle(CmdDescription);
  Form14->StatusPanel0->setText(QStringLiteral("   Тест команд:  "));
  ui::ShowModal(Form14);
}
