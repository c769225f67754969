// Periodic report window: A2h by dates or A3h by report numbers between the opening (60h)
// and the closing (65h) of a non-fiscal receipt.
#include "status/periodic_report_window.h"

#include <QRadioButton>
#include <limits>

#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/result_code.h"
#include "status/receipt_report.h"
#include "status/report_texts.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"
#include "ui/radio_group.h"

// Prints the periodic report for a range given either as two dates or as two report numbers, as
// RadioGroup1 says. Button2Click reads and checks the inputs, then hands RunReportInReceipt a
// callback that sends the one report command between the opening and the closing of the receipt.
// The typed password goes with the report command alone; the receipt commands use the default one.
// Result codes land in Edit8 as the replies arrive.
TForm25* Form25 = nullptr;

TForm25::TForm25(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit8);
  setObjectName(QStringLiteral("Form25"));
  setWindowFlags(status::kToolWindowFlags);
  Edit3->setText(session::DefaultAccessPassword());
  for (QRadioButton* item : ui::RadioItems(RadioGroup1)) connect(item, &QRadioButton::clicked, this, &TForm25::RadioGroup1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm25::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm25::Button3Click);
  connect(Button1, &QPushButton::clicked, this, &TForm25::Button1Click);
}

void TForm25::FormActivate() {
  // The status button stays off after activation until Button2Click turns it on.
  Button3->setEnabled(false);
  const QDate today = QDate::currentDate();
  DateTimePicker1->setDate(today);
  DateTimePicker2->setDate(today);
}

void TForm25::RadioGroup1Click() {
  const bool byDate = ui::ItemIndex(RadioGroup1) == 0;
  // The box that goes is hidden first: the window never has to make room for both.
  (byDate ? GroupBox3 : GroupBox2)->setVisible(false);
  (byDate ? GroupBox2 : GroupBox3)->setVisible(true);
}

void TForm25::Button2Click() {
  Button3->setEnabled(true);
  Edit8->clear();
  // Every typed value is checked before the receipt is opened.
  if (!session::CheckParam(Edit3->text(), QStringLiteral("Пароль"))) return;
  const bool byDate = ui::ItemIndex(RadioGroup1) == 0;
  std::optional<long long> first;
  std::optional<long long> last;
  // The number boxes are read in number mode only: by date, a bad text in them must not block the
  // report, and first and last stay without a value.
  if (!byDate) {
    // These bounds make the narrowing to int in the callback lossless.
    constexpr long long kMin = std::numeric_limits<int>::min();
    constexpr long long kMax = std::numeric_limits<int>::max();
    first = session::CheckInteger(Edit1->text(), kMin, kMax, QStringLiteral("Номер первого отчета"));
    if (!first) return;
    last = session::CheckInteger(Edit2->text(), kMin, kMax, QStringLiteral("Номер последнего отчета"));
    if (!last) return;
  }
  const std::string password = platform::ToCp1251(Edit3->text());
  // 5 March 2024 goes out as "050324".
  const std::string firstDate = platform::ToCp1251(status::DateToDdMmYy(DateTimePicker1->date()));
  const std::string lastDate = platform::ToCp1251(status::DateToDdMmYy(DateTimePicker2->date()));
  const int kind = ui::ItemIndex(RadioGroup2);
  const QString heading = QStringLiteral("Печать периодического отчета :\n  ");
  status::RunReportInReceipt(
      {heading, heading},
      [&](int* err) {
        // byDate must be tested before first and last are dereferenced, since they hold nothing in
        // date mode. Capturing by reference works because RunReportInReceipt calls this before it
        // returns.
        if (byDate) return qzlink::PrintPeriodicReportByDate(password, firstDate, lastDate, kind, err);
        return qzlink::PrintPeriodicReportByNumber(password, static_cast<int>(*first), static_cast<int>(*last), kind,
                                                   err);
      },
      [this](const QString& code) { Edit8->setText(code); });
}

void TForm25::Button3Click() { status::ShowLastReplyStatus(); }

void TForm25::Button1Click() { close(); }

#include "moc_periodic_report_window.cpp"
