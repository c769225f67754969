// Every edit a window shows a result code in ("Код ошибки:") after a failed exchange: the
// reason of the fault, far longer than a code, shows from its first character and whole
// as the edit's tool tip, and the window keeps its own size.
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSize>
#include <functional>
#include <initializer_list>
#include <utility>

#include "session/session_state.h"
#include "support/text_start.h"

namespace windowtest {
namespace {

// How the exchange fails, and the reason the edit then shows. A time-out where the
// window puts it into the edit; the others say a time-out in a message and show a code
// only for a reply that came, so a spoilt one.
struct Failure {
  sim::Fault fault;
  uint32_t status;
  const char* reason;
};
const Failure kTimeout{{sim::Fault::Silence, -1}, qzlink::StatusTimeout, "Таймаут устройства! Ошибка!"};
const Failure kBadChecksum{{sim::Fault::BadChecksum, -1}, qzlink::StatusBadChecksum,
                           "Ошибка приема данных! Неверная контрольная сумма!"};

void Type(QWidget* window, std::initializer_list<std::pair<const char*, const char*>> texts) {
  for (const auto& [name, text] : texts) {
    auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(QString::fromUtf8(text));
  }
}

void TypeSix(QWidget* window) {
  Type(window, {{"Edit5", "A"}, {"Edit6", "B"}, {"Edit7", "C"}, {"Edit8", "D"}, {"Edit9", "E"}, {"Edit10", "F"}});
}

struct Case {
  int window;
  const char* edit;
  const char* button;  // nullptr: the window's activation sends
  const Failure& failure;
  QSize size;  // the window's size before its result-code edits were widened
  std::function<void(QWidget*)> prepare = nullptr;
};

const Case kCases[] = {
    {7, "Edit1", "Button2", kTimeout, {603, 268}},
    {10, "Edit8", "Button1", kTimeout, {727, 226}},
    {11, "Edit4", "Button2", kTimeout, {775, 580},
     [](QWidget* w) {
       auto* what = w->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
       what->setCurrentIndex(3);  // read both groups
       emit what->activated(3);
     }},
    {12, "Edit6", "Button3", kTimeout, {373, 404}, [](QWidget* w) { Type(w, {{"Edit5", "1"}}); }},
    {19, "Edit5", "Button2", kTimeout, {544, 100},
     [](QWidget* w) { Type(w, {{"Edit1", "111111"}, {"Edit2", "111111"}, {"Edit4", "1234567890"}}); }},
    {21, "Edit7", "Button1", kTimeout, {1305, 554}},
    {23, "Edit3", "Button3", kTimeout, {447, 128}},
    {24, "Edit3", "Button2", kTimeout, {605, 100}},
    {25, "Edit8", "Button2", kTimeout, {427, 305}},
    {26, "Edit8", "Button7", kTimeout, {935, 595}},
    {31, "Edit3", "Button2", kTimeout, {501, 100}},
    {32, "Edit3", "Button3", kTimeout, {330, 184}},
    {35, "Edit1", nullptr, kTimeout, {442, 125}},
    {37, "Edit4", "Button1", kBadChecksum, {722, 411}},
    {38, "Edit1", "Button4", kTimeout, {533, 554}},
    {41, "Edit3", "Button2", kTimeout, {481, 180}},
    {42, "Edit9", nullptr, kTimeout, {692, 432}},
    {47, "Edit2", "Button3", kTimeout, {485, 129}},
    {49, "Edit10", "Button1", kTimeout, {669, 460}},
    {51, "Edit7", "Button28", kBadChecksum, {408, 549}},
    {53, "Edit7", "Button2", kBadChecksum, {269, 156}},
    {54, "Edit5", "Button1", kTimeout, {436, 305}},
    {56, "Edit4", "Button2", kTimeout, {507, 396}},
    {57, "Edit2", "Button2", kTimeout, {1008, 424}},
    {57, "Edit12", "Button7", kTimeout, {1008, 424}},
    {59, "Edit9", "Button1", kTimeout, {572, 350}},
    {61, "Edit3", "Button2", kTimeout, {485, 759}},
    {62, "Edit3", "Button1", kTimeout, {455, 385}},
    {63, "Edit3", "Button2", kTimeout, {442, 212}, [](QWidget* w) { Type(w, {{"Edit1", "1"}, {"Edit2", "1"}}); }},
    {64, "Edit7", "Button3", kTimeout, {594, 490}},
    {65, "Edit9", "Button1", kTimeout, {601, 294}},
    {66, "Edit11", "Button1", kTimeout, {461, 386},
     [](QWidget* w) {
       session::State().VersionNumber = 5.02;
       Type(w, {{"Edit2", "1"}, {"Edit3", "100"}, {"Edit4", "2"}});
       TypeSix(w);
     }},
    {67, "Edit11", "Button4", kTimeout, {636, 800}},
    {68, "Edit11", "Button1", kTimeout, {491, 421},
     [](QWidget* w) {
       session::State().VersionNumber = 5.03;
       Type(w, {{"Edit2", "2"}, {"Edit3", "10"}, {"Edit4", "0"}, {"Edit12", "7"}, {"Edit13", "G"}});
       TypeSix(w);
     }},
};

// Room for a font that draws a few pixels wider than the one the sizes were taken with.
constexpr int kFontRoom = 4;

TEST_F(WindowTest, ResultCodeEditsShowTheStartOfAFaultAndKeepTheWindowSize) {
  for (const Case& c : kCases) {
    const std::string name = "Form" + std::to_string(c.window) + " " + c.edit;
    SCOPED_TRACE(name);
    auto* window = qobject_cast<QDialog*>(app::WindowByNumber(c.window));
    ASSERT_NE(window, nullptr);
    auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
    ASSERT_NE(edit, nullptr);
    ReopenPort();
    reg_.ClearFaults();
    reg_.AddFault(c.failure.fault);
    ShowModal(window, [&] {
      if (c.prepare) c.prepare(window);
      if (c.button != nullptr) {
        auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        testsupport::RevealPage(button);
        button->click();
        ui::ProcessMessages();
      }
      const qzlink::TReply* reply = session::State().LastReply;
      ASSERT_NE(reply, nullptr);
      ASSERT_TRUE(reply->Has(c.failure.status)) << "no failed exchange";
      testsupport::RevealPage(edit);
      EXPECT_EQ(edit->text().toStdString(), c.failure.reason);
      EXPECT_TRUE(testsupport::ShowsTextFromStart(edit)) << "cursor at " << edit->cursorPosition();
      EXPECT_EQ(edit->toolTip().toStdString(), c.failure.reason);
      EXPECT_LE(window->width(), c.size.width() + kFontRoom) << "was " << c.size.width() << " px wide";
      EXPECT_LE(window->height(), c.size.height() + kFontRoom) << "was " << c.size.height() << " px high";
      SaveScreenshot(window, QStringLiteral("Form%1-%2-%3")
                                 .arg(c.window)
                                 .arg(QString::fromLatin1(c.edit), c.failure.status == qzlink::StatusTimeout
                                                                       ? QStringLiteral("timeout")
                                                                       : QStringLiteral("bad-checksum")));
    });
    OnModal(window, [] {});  // a later window that shows this one modally only shows it
    reg_.ClearFaults();
  }
}

}  // namespace
}  // namespace windowtest
