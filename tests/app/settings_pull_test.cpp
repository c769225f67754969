// What the main window leaves for the register settings windows, and what they take
// from it when shown: the header parameter, the paper and line width, the model's two
// check boxes and the serial speed.
#include "connect_fixture.h"

#include "session/session_state.h"
#include "settings/header_lines_window.h"
#include "settings/register_params_window.h"
#include "ui/grid.h"

namespace apptest {
namespace {

TEST_F(ConnectTest, ASerialConnectionLeavesWhatTheSettingsWindowsShow) {
  {
    auto lock = reg_.Lock();
    reg_.State().info.model = "Velkor KT-640";
    reg_.State().info.narrowPaper = true;
  }
  Start("[Fiscal Printer]\r\nHeadFootPar=1\r\n");
  EXPECT_EQ(session::State().HeadFootParam, 1);
  Form1->Button3->click();
  ASSERT_TRUE(Connected());
  EXPECT_EQ(session::State().SerialBaud, 9600);
  EXPECT_TRUE(session::State().NarrowPaper);

  presenter_->onModal = [](QDialog*) {
    EXPECT_EQ(Form11->LineWidth, 42);  // what the connection left
    EXPECT_EQ(Form11->Label6->text(), QStringLiteral("42"));
    EXPECT_EQ(Form11->Label5->text(), QStringLiteral("Внимание! В параметрах устройства выбрана узкая лента"));
    EXPECT_EQ(ui::Cell(Form11->StringGrid1, 2, 1), QStringLiteral("одинарная ширина"));
    return 0;
  };
  ui::ShowModal(Form11);
  presenter_->onModal = [](QDialog*) {
    EXPECT_EQ(Form26->ComboBox2->currentText(), QStringLiteral("9600"));
    EXPECT_TRUE(Form26->CheckBox18->isVisible());
    EXPECT_FALSE(Form26->CheckBox17->isVisible());
    return 0;
  };
  ui::ShowModal(Form26);
  EXPECT_TRUE(presenter_->messages().isEmpty()) << presenter_->lastMessage().toStdString();
}

}  // namespace
}  // namespace apptest
