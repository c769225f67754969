// Result window of programming: each label is its base text followed by its result.
#include "settings/program_result_window.h"

#include "status/window_flags.h"

TForm36* Form36 = nullptr;

namespace {

// The base text followed by the text of the result; another value leaves the base alone.
QString ResultLine(const QString& base, int result, const QString& notProgrammed) {
  switch (result) {
    case 1:
      return base + QStringLiteral("успешно.");
    case 0:
      return base + QStringLiteral("ошибка.");
    case -1:
      return base + notProgrammed;
    default:
      return base;
  }
}

}  // namespace

TForm36::TForm36(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form36"));
  setWindowFlags(status::kNoCloseBoxFlags);
  connect(Button2, &QPushButton::clicked, this, &TForm36::Button2Click);
}

void TForm36::FormActivate() {
  const QString single = QStringLiteral("не программировался.");
  Label1->setText(ResultLine(QStringLiteral("Фискальный номер - "), FiscalNumberResult, single));
  Label2->setText(ResultLine(QStringLiteral("Регистрационный номер - "), RegNumberResult, single));
  Label3->setText(ResultLine(QStringLiteral("Ставки налогов - "), TaxRatesResult, QStringLiteral("не программировались.")));
  // The window was laid out for the base texts: it grows to show every line whole.
  adjustSize();
}

void TForm36::Button2Click() { close(); }

#include "moc_program_result_window.cpp"
