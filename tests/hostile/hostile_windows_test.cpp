// Every window shown and every one of its buttons pressed while the register answers in
// a hostile way: silent, refusing with NAK or a result code, cutting its replies short
// or spoiling their checksums, or sending fields of twenty digits, of no number, empty
// fields or control bytes; and, per press, only the first exchange failing. One ctest
// case per way and share of the windows, so that they run side by side. What must hold:
// no sanitizer report and no endless wait (a watchdog), no success message after a
// failed exchange, and no result code "0000" shown from a reply that failed.
#include "support/window_fixture.h"

#include "sim/commands.h"
#include "support/settling_clock.h"
#include "support/watchdog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <functional>
#include <map>
#include <set>

namespace windowtest {
namespace {

// How the register misbehaves in a case.
struct Mode {
  const char* name;
  sim::Fault fault;
  bool firstOfPress;  // only the first exchange of each press (and of the activation) fails
  bool allFail;       // every exchange fails
  bool nothingComes;  // no byte ever answers a request: the link's waits end at once
};

sim::Fault Fields(std::string field, size_t count = 0) {
  sim::Fault f{sim::Fault::Fields, -1};
  f.field = std::move(field);
  f.fieldCount = count;
  return f;
}

sim::Fault Refusal() {
  sim::Fault f{sim::Fault::Code, -1};
  f.code = "0101";
  return f;
}

sim::Fault Cut() {
  sim::Fault f{sim::Fault::CutShort, -1};
  f.cutAt = 20;  // inside the data
  return f;
}

const std::string kControlBytes("\x00\x01\x02\x03\x04\x05\x0A\x0D\x15\x16\x1B\x7F", 12);

const std::vector<Mode>& Modes() {
  static const std::vector<Mode> modes = {
      {"Silence", {sim::Fault::Silence, -1}, false, true, true},
      {"Nak", {sim::Fault::Nak, -1}, false, true, false},
      {"CutReply", Cut(), false, true, false},
      {"BadChecksum", {sim::Fault::BadChecksum, -1}, false, true, false},
      {"Refused", Refusal(), false, true, false},
      {"TwentyDigits", Fields("99999999999999999999"), false, false, false},
      {"NegativeTwentyDigits", Fields("-99999999999999999999"), false, false, false},
      {"NotNumbers", Fields("x-Я,"), false, false, false},
      {"EmptyFields", Fields("", 150), false, false, false},
      {"ControlBytes", Fields(kControlBytes, 20), false, false, false},
      {"FirstRefused", Refusal(), true, false, false},
      {"FirstSilent", {sim::Fault::Silence, -1}, true, false, false},
      {"FirstBadChecksum", {sim::Fault::BadChecksum, -1}, true, false, false},
  };
  return modes;
}

// The windows: every one the program creates but the session state, which shows nothing.
std::vector<int> WindowNumbers() {
  std::vector<int> numbers;
  for (const app::WindowEntry& w : app::WindowRegistry())
    if (w.number != 2) numbers.push_back(w.number);
  return numbers;
}

// Buttons not pressed, with why: the main window's connection buttons are the connection
// tests' subject (they would open other ports or the real USB device), "Закрыть" there
// ends the program.
const std::map<int, QStringList>& Skipped() {
  static const std::map<int, QStringList> skipped = {
      {1, {"Button1", "Button3", "Button4", "Button5", "Button7", "Button23", "Button24"}},
  };
  return skipped;
}

// What the engineer does before pressing, so that buttons enabled only by typed values
// or a register state can be pressed: `before` on the register before the window is
// shown, `shown` on the window's controls after its activation.
struct Prep {
  std::function<void(sim::Register&)> before;
  std::function<void(QWidget*)> shown;
};

template <class Control>
Control* Child(QWidget* window, const char* name) {
  return window->findChild<Control*>(QString::fromLatin1(name));
}

void Type(QWidget* window, std::initializer_list<std::pair<const char*, const char*>> texts) {
  for (const auto& [edit, text] : texts) Child<QLineEdit>(window, edit)->setText(QString::fromUtf8(text));
}

const std::map<int, Prep>& Preps() {
  static const std::map<int, Prep> preps = {
      {7, {nullptr, [](QWidget* w) { Type(w, {{"Edit4", "0"}, {"Edit5", "64"}}); }}},
      {11, {nullptr, [](QWidget* w) {
              Child<QComboBox>(w, "ComboBox1")->setCurrentIndex(3);  // read both groups
              emit Child<QComboBox>(w, "ComboBox1")->activated(3);
            }}},
      {14, {nullptr, [](QWidget* w) {
              Type(w, {{"Edit6", "21"}, {"Edit1", "135790;"}, {"Edit12", "80"}, {"Edit7", "135790;"},
                       {"Edit18", "28"}, {"Edit13", "135790;"}, {"Edit24", "A0"}, {"Edit19", "135790;"}});
            }}},
      {21, {nullptr, [](QWidget* w) { Child<QComboBox>(w, "ComboBox5")->setCurrentIndex(2); }}},
      {34, {nullptr, [](QWidget* w) { Type(w, {{"Edit2", "1"}, {"Edit1", "Картка"}}); }}},
      {35, {[](sim::Register& r) {
              auto lock = r.Lock();
              r.State().sales.fiscalOpen = true;
              r.State().sales.receiptKind = 0;
              r.State().sales.receiptPhase = 1;
              sim::SyncReceiptStatus(r);
            },
            nullptr}},
      {39, {nullptr, [](QWidget* w) { Child<QComboBox>(w, "ComboBox1")->setCurrentIndex(1); }}},
      {64, {nullptr, [](QWidget* w) {
              Type(w, {{"Edit1", "10.0.0.1"}, {"Edit2", "80"}, {"Edit3", "1"}});
              Child<QComboBox>(w, "ComboBox1")->setCurrentIndex(0);
              emit Child<QLineEdit>(w, "Edit1")->textChanged(QString());
            }}},
  };
  return preps;
}

// Stop buttons of the windows whose long runs keep the window alive: pressed once a run
// has let the window through this many times.
const std::map<int, QString>& StopButtons() {
  static const std::map<int, QString> stops = {
      {7, QStringLiteral("Button5")}, {28, QStringLiteral("Button7")}, {57, QStringLiteral("Button9")}};
  return stops;
}
constexpr int kPassesBeforeStop = 30;

bool ClosesWindow(const QAbstractButton* b) {
  const QString t = b->text();
  return t == QStringLiteral("Закрыть") || t == QStringLiteral("Выход") || t == QStringLiteral("Отменить");
}

bool IsSuccess(const QString& message) {
  static const QRegularExpression success(QStringLiteral("Успешно|успешно|Success|Выполнено"));
  return success.match(message).hasMatch();
}

// Answers every open dialog with the fixture file of the first extension its filter
// names; save dialogs are cancelled.
class FixturePresenter : public ui::ScriptedPresenter {
 public:
  std::map<QString, QString> files;  // lower-case extension -> path
  QString OpenFileName(const QString& title, const QString& filter, const QString& dir) override {
    ui::ScriptedPresenter::OpenFileName(title, filter, dir);
    static const QRegularExpression ext(QStringLiteral("\\*\\.(\\w+)"));
    for (auto it = ext.globalMatch(filter); it.hasNext();) {
      const auto found = files.find(it.next().captured(1).toLower());
      if (found != files.end()) return found->second;
    }
    return QString();
  }
};

// A case: one way of misbehaving, against one share of the windows.
using Param = std::tuple<size_t, int>;
constexpr int kShares = 2;

class HostileRepliesTest : public WindowTest, public ::testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::SetClock(&fastClock_);
    WriteFixtures();
    hostile_.onModal = [this](QDialog* form) { return OnModal(form); };
    if (!mode().firstOfPress) reg_.AddFault(mode().fault);
  }
  void TearDown() override {
    platform::SetClock(&clock_);
    WindowTest::TearDown();
  }

  const Mode& mode() const { return Modes()[std::get<0>(GetParam())]; }
  // The windows of this case's share.
  std::vector<int> Windows() const {
    std::vector<int> out;
    const std::vector<int> all = WindowNumbers();
    for (size_t i = 0; i < all.size(); ++i)
      if (static_cast<int>(i % kShares) == std::get<1>(GetParam())) out.push_back(all[i]);
    return out;
  }

  void WriteFixtures() {
    QImage picture(16, 2, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QString bmp = ws_.Path(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    hostile_.files[QStringLiteral("bmp")] = bmp;
    Write("goods.art", "1;Хліб;12.50;1;1;\r\n2;Молоко;20.00;2;1;\r\n", {"art"});
    Write("server.tx1", "1\r\n10.0.0.1\r\n255.255.255.0\r\n10.0.0.254\r\n10.0.0.5\r\n8080\r\n30\r\n60\r\nhost\r\n1\r\n",
          {"tx1", "tx2", "tx3"});
    Write("script.txt", "21135790;\r\n80135790;\r\n", {"txt"});
    Write("dump.bin", std::string(80, '\x5A'), {"bin"});
  }
  void Write(const char* name, const std::string& utf8, std::initializer_list<const char*> exts) {
    const QString path = ws_.Path(QString::fromLatin1(name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string bytes = W(utf8.c_str());
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    for (const char* ext : exts) hostile_.files[QString::fromLatin1(ext)] = path;
  }

  // Before a press (and an activation): in the first-of-press ways, arms the one fault.
  void Arm() {
    if (!mode().firstOfPress) return;
    reg_.ClearFaults();
    sim::Fault once = mode().fault;
    // A silent register is asked again (the retry count): every attempt goes unanswered.
    once.count = mode().fault.kind == sim::Fault::Silence ? 1 + qzlink::TheLink().RetryCount() : 1;
    reg_.AddFault(once);
  }

  std::map<QLineEdit*, QString> Edits() const {
    std::map<QLineEdit*, QString> out;
    for (QLineEdit* e : window_->findChildren<QLineEdit*>()) out[e] = e->text();
    return out;
  }

  // A press, or an activation: what the register was sent, said and shown before it.
  struct Before {
    size_t sent;
    qsizetype said;
    std::map<QLineEdit*, QString> edits;
  };
  Before Begin(const std::string& step) {
    watchdog_.Step(step);
    step_ = step;
    Arm();
    return {reg_.RequestCount(), hostile_.messages().size(), window_ != nullptr ? Edits() : std::map<QLineEdit*, QString>{}};
  }

  // What it must not show.
  void Judge(const Before& before) {
    const bool failedExchange = (mode().allFail || mode().firstOfPress) && reg_.RequestCount() > before.sent;
    if (failedExchange) {
      for (const QString& m : hostile_.messages().mid(before.said))
        EXPECT_FALSE(IsSuccess(m)) << step_ << ": " << m.toStdString();
    }
    if (!mode().allFail) return;
    for (const auto& [edit, text] : before.edits) {
      EXPECT_FALSE(edit->text() == QStringLiteral("0000") && text != edit->text())
          << step_ << ": " << edit->objectName().toStdString() << " shows 0000";
    }
  }

  std::string StepName(int number, const QString& what) const {
    return std::string(mode().name) + " Form" + std::to_string(number) + " " + what.toStdString();
  }

  // The window's buttons in their order: those that close it (`closing`) or the others.
  std::vector<QAbstractButton*> Buttons(int number, bool closing) const {
    static const QRegularExpression designed(QStringLiteral("^(Speed)?Button\\d+$"));
    const QStringList skipped = Skipped().count(number) ? Skipped().at(number) : QStringList();
    const QString stop = StopButtons().count(number) ? StopButtons().at(number) : QString();
    std::vector<QAbstractButton*> buttons;
    for (QAbstractButton* b : window_->findChildren<QAbstractButton*>()) {
      if (!designed.match(b->objectName()).hasMatch() || skipped.contains(b->objectName())) continue;
      if (b->objectName() != stop && ClosesWindow(b) == closing) buttons.push_back(b);
    }
    return buttons;
  }

  // Brings a button's page of a page control to the front, as the engineer would.
  void Reveal(QAbstractButton* b) const {
    for (QWidget* w = b; w != nullptr && w != window_; w = w->parentWidget()) {
      QWidget* stack = w->parentWidget();
      if (stack == nullptr || !qobject_cast<QStackedWidget*>(stack)) continue;
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(w);
    }
  }

  // Presses every button that can be pressed, then those a press made pressable, and
  // those that close the window last. A window a press closed is shown again.
  void PressAll(int number) {
    std::set<QAbstractButton*> done;
    for (bool closing : {false, true}) {
      for (bool more = true; more;) {
        more = false;
        for (QAbstractButton* b : Buttons(number, closing)) {
          if (done.count(b) != 0) continue;
          if (!window_->isVisible()) {
            window_->show();
            ui::ProcessMessages();
          }
          Reveal(b);
          if (!b->isEnabled() || !b->isVisible()) continue;
          done.insert(b);
          more = true;
          Press(number, b);
        }
      }
    }
  }

  void Press(int number, QAbstractButton* b) {
    const Before before = Begin(StepName(number, b->objectName() + QStringLiteral(" \"") + b->text() + QStringLiteral("\"")));
    // A run that lets the window through is stopped as the engineer would, after a while.
    QTimer stopper;
    int passes = 0;
    if (StopButtons().count(number) != 0) {
      auto* stop = window_->findChild<QAbstractButton*>(StopButtons().at(number));
      stopper.setInterval(0);
      QObject::connect(&stopper, &QTimer::timeout, [&, stop] {
        if (++passes < kPassesBeforeStop || stop == nullptr || !stop->isEnabled()) return;
        stopper.stop();
        stop->click();
      });
      stopper.start();
    }
    b->click();
    stopper.stop();
    ui::ProcessMessages();
    Judge(before);
    ++pressed_;
  }

  // Shows a window (its activation runs) and presses its buttons.
  void Exercise(int number) {
    window_ = app::WindowByNumber(number);
    ASSERT_NE(window_, nullptr);
    ReopenPort();
    number_ = number;
    if (Preps().count(number) != 0 && Preps().at(number).before) Preps().at(number).before(reg_);
    activation_ = Begin(StepName(number, QStringLiteral("activation")));
    if (auto* dialog = qobject_cast<QDialog*>(window_)) {
      ui::ShowModal(dialog);  // OnModal presses the buttons
    } else {
      window_->show();
      ui::ProcessMessages();
      OnModal(nullptr);
      window_->hide();
    }
    window_ = nullptr;
  }

  // The window under test: judges its activation, presses its buttons. Windows the
  // buttons show modally are closed at once.
  int OnModal(QDialog* form) {
    if (form != window_ && form != nullptr) return QDialog::Rejected;
    if (pressing_) return QDialog::Rejected;
    pressing_ = true;
    Judge(activation_);
    if (Preps().count(number_) != 0 && Preps().at(number_).shown) Preps().at(number_).shown(window_);
    PressAll(number_);
    pressing_ = false;
    return QDialog::Rejected;
  }

  // Waits for a reply last a few milliseconds (the simulator answers at once); where
  // nothing ever comes they end at once.
  testsupport::SettlingClock fastClock_{400, mode().nothingComes ? 0 : 1};
  FixturePresenter hostile_;
  testsupport::Watchdog watchdog_{std::chrono::seconds(60)};
  QWidget* window_ = nullptr;
  int number_ = 0;
  Before activation_{};
  std::string step_;
  bool pressing_ = false;
  int pressed_ = 0;
};

TEST_P(HostileRepliesTest, EveryWindowEveryButton) {
  for (int number : Windows()) Exercise(number);
  EXPECT_GT(pressed_, 0);
}

std::string CaseName(const ::testing::TestParamInfo<Param>& info) {
  return std::string(Modes()[std::get<0>(info.param)].name) + "_" + std::to_string(std::get<1>(info.param));
}

std::vector<size_t> ModeIndexes() {
  std::vector<size_t> out;
  for (size_t i = 0; i < Modes().size(); ++i) out.push_back(i);
  return out;
}

INSTANTIATE_TEST_SUITE_P(AllWindows, HostileRepliesTest,
                         ::testing::Combine(::testing::ValuesIn(ModeIndexes()), ::testing::Range(0, kShares)),
                         CaseName);

}  // namespace
}  // namespace windowtest
