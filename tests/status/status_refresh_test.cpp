// "Обновить" of the status-bytes windows: the diagnostic command with the default
// password, the status bar, the payment-type count, and the failures.
#include "support/window_fixture.h"

#include <optional>

#include <QCheckBox>

#include "link/wrappers.h"
#include "status/status_bytes.h"
#include "status/status_bytes_tabs_window.h"
#include "status/status_bytes_window.h"

namespace windowtest {
namespace {

// Marker put in the status bar before each refresh; finding it afterwards proves that nothing was
// written there.
const QString kOldStatusText = QStringLiteral("earlier text");

// Runs each test in both layouts. A test changes the simulated register while the window is open,
// clicks refresh, and compares the boxes with what the earlier command had left.
class StatusRefreshTest : public WindowTest, public ::testing::WithParamInterface<bool> {
 protected:
  ui::Form* Window() const { return GetParam() ? static_cast<ui::Form*>(Form60) : static_cast<ui::Form*>(Form5); }
  QCheckBox* Box(int number) const { return Window()->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(number)); }
  // click() runs the connected handler before it returns, so a test can check the boxes on the
  // next line.
  void ClickRefresh() const { Window()->findChild<QPushButton*>(QStringLiteral("Button2"))->click(); }

  // LastReply from an earlier command with bit 01h of byte 0 set; the window shown.
  void ShowAfterEarlierCommand(std::function<void()> whileShown) {
    Form2->UseSmallStatusForm = GetParam();
    Form1->SetStatusText(kOldStatusText);
    // 7 differs from the 6 in the good reply and from the default of 10, so an unwanted write
    // would show.
    status::SetPaymentTypeCount(7);
    SetRegisterStatus({0x01, 0, 0, 0, 0, 0});
    Form2->LastReply = qzlink::GetDateTime(kPassword, nullptr);
    ASSERT_NE(Form2->LastReply, nullptr);
    // Drops the request made two steps above, leaving just what the refresh sends.
    reg_.ClearRequests();
    // Must come before ShowStatusBytesForm, which is the call during which whileShown runs.
    OnModal(Window(), std::move(whileShown));
    status::ShowStatusBytesForm();
  }
};

TEST_P(StatusRefreshTest, GoodReplyShowsNewBitsStatusBarAndPaymentTypes) {
  {
    // The inner braces release the lock before the first command is sent to the simulator.
    auto lock = reg_.Lock();
    reg_.State().info.model = "Velkor KT-V57";
    reg_.State().info.version = "5.03";
    reg_.State().info.serialNumber = "QZ00000042";
    reg_.State().info.paymentTypeCount = 6;
  }
  ShowAfterEarlierCommand([&] {
    EXPECT_TRUE(Box(1)->isChecked());
    // Moves every visible bit: byte 0 loses 01h (box 1), byte 1 gains 04h (box 19) and byte 5
    // gains 10h (box 45).
    SetRegisterStatus({0, 0x04, 0, 0, 0, 0x10});
    ClickRefresh();
    EXPECT_FALSE(Box(1)->isChecked());
    EXPECT_TRUE(Box(19)->isChecked());
    EXPECT_TRUE(Box(45)->isChecked());
  });
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].cmd, 0x80);
  EXPECT_EQ(Requests()[0].data, std::string(kPassword) + ";");
  ASSERT_NE(Form2->LastReply, nullptr);
  EXPECT_EQ(Form2->LastReply->Command, 0x80);
  EXPECT_EQ(Form1->StatusText(), QStringLiteral("   Модель:Velkor KT-V57,    Версия:5.03,     QZ00000042."));
  EXPECT_EQ(status::PaymentTypeCount(), 6);
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

// The caption is chosen at activation while the check mark follows each reply, so after a refresh
// the two can disagree until the window is shown again.
TEST_P(StatusRefreshTest, RefreshChangesBit20ButNotItsCaption) {
  Form1->ModelName = QStringLiteral("GLD-700+");
  ShowAfterEarlierCommand([&] {
    EXPECT_EQ(Box(38)->text(), QStringLiteral("(20) Чек водомата закрыт"));
    SetRegisterStatus({0, 0, 0x20, 0, 0, 0});
    ClickRefresh();
    EXPECT_TRUE(Box(38)->isChecked());
    EXPECT_EQ(Box(38)->text(), QStringLiteral("(20) Чек водомата закрыт"));
  });
  // The next showing brings the caption in line.
  OnModal(Window(), [&] { EXPECT_EQ(Box(38)->text(), QStringLiteral("(20) Чек водомата открыт")); });
  // Shows the window with the reply the refresh left in LastReply, in which bit 20h is set.
  status::ShowStatusBytesForm();
}

// A bad count doesn't spoil the rest of the reply: the status bar is still updated, while the
// count stays at the 7 set earlier.
TEST_P(StatusRefreshTest, PaymentTypeCountNoListCanHoldIsShownAndTheCountKept) {
  // Seven empty fields stand between the serial number, field 2, and the oversized count, which
  // makes the count field 10.
  Answer(0x80, "0000", "Velkor KT-V57;5.03;QZ1;;;;;;;;99999999999999999999;");
  ShowAfterEarlierCommand([&] { ClickRefresh(); });
  EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Проверка состояния регистратора:\n  Неверное число "
                                                              "форм оплаты в ответе регистратора: 99999999999999999999")});
  EXPECT_EQ(status::PaymentTypeCount(), 7);
  EXPECT_EQ(Form1->StatusText(), QStringLiteral("   Модель:Velkor KT-V57,    Версия:5.03,     QZ1."));
}

struct FailureCase {
  const char* name;
  const char* code;  // the register's result code; nullptr: the register stays silent
  const char* reason;
  bool badChecksum = false;  // the reply arrives with a wrong checksum
};

// The last entry carries the success code "0000", so it passes only if the checksum fault takes
// precedence over the code.
const FailureCase kFailures[] = {
    {"Timeout", nullptr, "Таймаут устройства! Ошибка!"},
    {"WrongPassword", "0006", "Неверный пароль доступа!"},
    {"FieldRange", "0104", "Значение поля номер 1 выходит за допустимый диапазон!"},
    {"BadChecksum", "0000", "Ошибка приема данных! Неверная контрольная сумма!", true},
};

// All failures run inside one test, so each round must first undo what the previous one did to the
// simulator.
TEST_P(StatusRefreshTest, FailureShowsTheReasonAndChangesNothingElse) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    presenter_.clear();
    reg_.ClearFaults();
    // Puts back the handler for 80h that Answer replaced in an earlier round.
    sim::RegisterDefaultCommands(reg_);
    ShowAfterEarlierCommand([&] {
      // The failure is arranged only once the window is open, because the helper's own command has
      // to succeed first.
      if (c.code == nullptr) {
        Silence();
      } else {
        Answer(0x80, c.code);
      }
      if (c.badChecksum) reg_.AddFault(sim::Fault{sim::Fault::BadChecksum, -1});
      // If this status were taken over, box 1 would clear and box 17 would become checked, so the
      // two checks below would notice.
      SetRegisterStatus({0, 0x7F, 0, 0, 0, 0});
      ClickRefresh();
      EXPECT_TRUE(Box(1)->isChecked());  // the bytes shown before the refresh
      EXPECT_FALSE(Box(17)->isChecked());
    });
    EXPECT_EQ(presenter_.messages(),
              QStringList{QStringLiteral("Проверка состояния регистратора:\n  ") + QString::fromUtf8(c.reason)});
    EXPECT_EQ(Form1->StatusText(), kOldStatusText);
    EXPECT_EQ(status::PaymentTypeCount(), 7);
    ASSERT_NE(Form2->LastReply, nullptr);  // the failed reply
    // A silent register delivers no result code, so the timeout is recognised by its flag.
    if (c.code == nullptr) {
      EXPECT_TRUE(Form2->LastReply->Has(qzlink::StatusTimeout));
    } else {
      EXPECT_EQ(Form2->LastReply->ErrorCode, c.code);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, StatusRefreshTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Tabs" : "Wide"; });

// Reply fields and the count expected from them; an empty optional means the count is rejected.
struct CountCase {
  std::vector<std::string> fields;
  std::optional<int> count;
};

// Field 10 of the diagnostic reply read by its leading number; 0 or none gives 10; a
// number no payment list can hold, or past 32 bits, gives none.
TEST(PaymentTypeCountOf, ReadsFieldTensLeadingNumber) {
  // Holds ten fields, indexes 0 to 9, so the first element of a tail lands at index 10.
  const std::vector<std::string> nine(10, "x");
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = nine;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // The upper limit lies between 100, accepted, and 101, rejected. A negative number within range
  // passes unchanged, and a reply that ends before field 10 counts as having none.
  const CountCase cases[] = {
      {with({"6"}), 6}, {with({"12x"}), 12}, {with({"0"}), 10}, {with({""}), 10},
      {with({"abc"}), 10}, {with({" 4"}), 4}, {nine, 10}, {{}, 10},
      {with({"100"}), 100}, {with({"-3"}), -3},
      {with({"101"}), std::nullopt}, {with({"2147483647"}), std::nullopt},
      {with({"99999999999999999999"}), std::nullopt}, {with({"-99999999999999999999"}), std::nullopt},
  };
  for (const CountCase& c : cases) {
    qzlink::TReply reply;
    reply.FieldCount = static_cast<int>(c.fields.size());
    for (size_t i = 0; i < c.fields.size(); ++i) reply.Fields[i] = c.fields[i];
    // The size check keeps the failure text from reading index 10 of a shorter list.
    EXPECT_EQ(status::PaymentTypeCountOf(reply), c.count) << (c.fields.size() > 10 ? c.fields[10] : "<none>");
  }
}

}  // namespace
}  // namespace windowtest
