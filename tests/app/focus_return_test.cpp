// The main window's activation runs again when the focus comes back from the variables
// window, the one window shown without a modal run.
#include "fixture.h"

#include <QApplication>
#include <QDialog>
#include <QFile>

#include "console/variables_window.h"
#include "ui/presenter.h"

namespace apptest {
namespace {

const QString kCreationMessage = QStringLiteral("Файл qzinit.ini отсутствует.\n Создание файла!");

// Gives the focus to `window`, then back to the main window.
void FocusAwayAndBack(QWidget* window) {
  QApplication::setActiveWindow(window);
  ui::ProcessMessages();
  QApplication::setActiveWindow(Form1);
  Form1->activateWindow();
  ui::ProcessMessages();
}

TEST_F(MainWindowTest, FocusBackFromTheVariablesWindowActivatesAgainAModalDoesNot) {
  CreateWindows();
  ShowAndActivate();
  ASSERT_EQ(presenter_->messages(), (QStringList{kCreationMessage, UnsetPasswordMessage()}));
  // With the file gone, an activation shows the creation message again.
  QFile::remove(IniFile());

  QDialog modal;
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  FocusAwayAndBack(&modal);
  modal.hide();
  ui::ProcessMessages();
  EXPECT_EQ(presenter_->messages().size(), 2);

  ASSERT_NE(Form40, nullptr);
  Form40->show();
  FocusAwayAndBack(Form40);
  // A later activation creates the file again but does not repeat the start's notice.
  EXPECT_EQ(presenter_->messages(), (QStringList{kCreationMessage, UnsetPasswordMessage(), kCreationMessage}));
  EXPECT_TRUE(QFile::exists(IniFile()));
  Form40->hide();
}

}  // namespace
}  // namespace apptest
