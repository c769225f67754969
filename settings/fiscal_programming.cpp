// Programming from the fiscal-parameters window: after the confirmation dialog, the tax
// rates of every group (47h), the fiscal number (43h) and the ID and tax numbers (45h),
// then the result window. Every check of every chosen step is made before the first
// command goes out; a failing check sends nothing.
#include <string>
#include <vector>

#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "settings/fiscal_edits.h"
#include "settings/fiscal_params_window.h"
#include "settings/program_confirm_window.h"
#include "settings/program_result_window.h"
#include "settings/tax_table.h"
#include "ui/grid.h"
#include "ui/presenter.h"

namespace {

// Turns the window's texts into a Plan and sends it as register commands in a fixed order.
// Button5Click asks Form22 which steps to run, lets the Take functions check and convert the
// texts, and then calls the Program functions, which show result codes in Edit4. A TaxRow is one
// grid row reduced to codes and Windows-1251 bytes. Outcomes go to Form36 as 1 for done, 0 for
// failed and -1 for a step that was not run.
struct TaxRow {
  int group = 0;
  int type = 0;
  std::string rate;
  std::string name;
  int linked = -1;
};

// What a run sends, taken from the window once all of it passed its checks.
struct Plan {
  // The three flags mirror the check boxes of Form22. Button5Click also clears reg itself when the
  // fiscal-number step fails.
  bool taxes = false;
  bool fiscal = false;
  bool reg = false;
  std::string password;
  std::vector<TaxRow> rows;
  std::string fiscalNumber;
  std::string idNumber;
  std::string taxNumber;
};

// Lengths are counted in Windows-1251 bytes, the encoding the commands send. A 0 in the list lets
// an empty text through this check.
bool LengthIn(const QString& text, std::initializer_list<int> allowed) {
  const int length = settings::Cp1251Length(text);
  for (int n : allowed)
    if (length == n) return true;
  return false;
}

// The grid's rows as codes; a text that is not in its table refuses the run.
bool TakeTaxRows(const TForm37& w, int groups, Plan& plan) {
  for (int g = 0; g < groups; ++g) {
    const int row = g + 1;
    const QString group = ui::Cell(w.StringGrid1, 1, row);
    const QString typeText = ui::Cell(w.StringGrid1, 2, row);
    const QString linkedText = ui::Cell(w.StringGrid1, 5, row);
    // MaxTaxTypeCode is set when the window is activated, so the lookup follows the connected
    // model.
    const std::optional<int> type = settings::TaxTypeCode(typeText, w.MaxTaxTypeCode);
    if (!type) {
      ui::ShowMessage(group + QStringLiteral(": неизвестный тип налога \"") + typeText + QStringLiteral("\"!"));
      return false;
    }
    // The lookup is given the number of groups the grid shows.
    const std::optional<int> linked = settings::LinkedGroupIndex(linkedText, groups);
    if (!linked) {
      ui::ShowMessage(group + QStringLiteral(": неизвестная связанная налоговая группа \"") + linkedText +
                      QStringLiteral("\"!"));
      return false;
    }
    const QString rate = ui::Cell(w.StringGrid1, 3, row);
    // The group's caption becomes part of the field name, so a refusal tells which row to correct.
    const QString rateField = QStringLiteral("Ставка налога (") + group + QStringLiteral(")");
    if (!session::CheckParam(rate, rateField) || !session::CheckNumber(rate, rateField)) return false;
    const QString name = ui::Cell(w.StringGrid1, 4, row);
    if (!session::CheckParam(name, QStringLiteral("Наименование (") + group + QStringLiteral(")"))) return false;
    // The braces fill TaxRow by position: group, type, rate, name, linked. Reordering the struct's
    // members would send values in the wrong places. The rows are appended in group order, which
    // is also the order of sending.
    plan.rows.push_back({g, *type, platform::ToCp1251(rate), platform::ToCp1251(name), *linked});
  }
  return true;
}

bool TakeFiscalNumber(const TForm37& w, Plan& plan) {
  const QString number = w.Edit15->text();
  // The fiscal number has exactly ten bytes or is empty.
  if (!LengthIn(number, {0, 10})) {
    ui::ShowMessage(QStringLiteral("Неверная длина фискального номера, исправьте!"));
    return false;
  }
  if (!session::CheckParam(number, QStringLiteral("Фискальный номер"))) return false;
  plan.fiscalNumber = platform::ToCp1251(number);
  return true;
}

bool TakeRegNumbers(const TForm37& w, Plan& plan) {
  const QString id = w.Edit3->text();
  const QString tax = w.Edit1->text();
  // The ID number has 12 bytes, the tax number 12 or 13, and either may be empty as far as the
  // length goes. Both lengths are judged before the contents.
  if (!LengthIn(id, {0, 12})) {
    ui::ShowMessage(QStringLiteral("Неверный длина идентификационного номера, исправьте!"));
    return false;
  }
  if (!LengthIn(tax, {0, 12, 13})) {
    ui::ShowMessage(QStringLiteral("Неверный длина налогового номера, исправьте!"));
    return false;
  }
  if (!session::CheckParam(id, QStringLiteral("Регистрационный номер РРО (ІД)")) ||
      !session::CheckParam(tax, QStringLiteral("Налоговый номер (ПН)")))
    return false;
  plan.idNumber = platform::ToCp1251(id);
  plan.taxNumber = platform::ToCp1251(tax);
  return true;
}

// 1 when every group was programmed, 0 at the first refused group.
int ProgramTaxes(TForm37& w, const Plan& plan) {
  // Nothing is rolled back: when group 2 is refused, groups 0 and 1 stay programmed and the later
  // ones are not sent. The 0 returned does not end the run either, as Button5Click goes on with
  // the fiscal number.
  for (const TaxRow& row : plan.rows) {
    int err = 0;
    qzlink::TReply* reply =
        qzlink::SetTaxesLinked(plan.password, row.group, row.type, row.rate, row.name, row.linked, &err);
    if (!session::KeepReply(reply, err)) return 0;
    w.Edit4->setText(session::ResultCodeText(*reply));
    // Row 0 of the grid holds the titles, hence group + 1.
    const QString heading = ui::Cell(w.StringGrid1, 1, row.group + 1) + QStringLiteral(": \n  ");
    if (!session::JudgeReply(*reply, heading)) return 0;
  }
  return 1;
}

enum class Step { Done, Failed, Stop };

// The fiscal number: Done (programmed), Failed (time-out: the run stops but the result
// window follows) or Stop (refused: the run ends without the result window).
Step ProgramFiscalNumber(TForm37& w, const Plan& plan) {
  int err = 0;
  qzlink::TReply* reply = qzlink::SetFiscalNumber(plan.password, plan.fiscalNumber, &err);
  if (!session::KeepReply(reply, err)) return Step::Failed;
  // Tested before the code is shown, so a time-out leaves the previous code in Edit4.
  if (reply->Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(QStringLiteral("Таймаут устройства! SetFiscalNumber Ошибка!"));
    return Step::Failed;
  }
  w.Edit4->setText(session::ResultCodeText(*reply));
  if (!session::ReplyIsGood(*reply)) {
    ui::ShowMessage(QStringLiteral("SetFiscalNumber Ошибка!  \n  Операция остановлена!"));
    return Step::Stop;
  }
  return Step::Done;
}

// Both numbers travel in one command, so they are accepted or refused together. The outcomes are
// those of ProgramFiscalNumber, but as this is the last step, Failed has nothing left to hold
// back.
Step ProgramRegNumbers(TForm37& w, const Plan& plan) {
  int err = 0;
  qzlink::TReply* reply = qzlink::SetTaxIdNumber(plan.password, plan.idNumber, plan.taxNumber, &err);
  if (!session::KeepReply(reply, err)) return Step::Failed;
  if (reply->Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(QStringLiteral("Таймаут устройства! SetTaxIdNumber Ошибка!"));
    return Step::Failed;
  }
  w.Edit4->setText(session::ResultCodeText(*reply));
  if (!session::ReplyIsGood(*reply)) {
    ui::ShowMessage(QStringLiteral("Ошибка SetTaxIdNumber!"));
    return Step::Stop;
  }
  return Step::Done;
}

// Only Done and Failed arrive here, because Button5Click returns on Stop.
int ResultOf(Step step) { return step == Step::Done ? 1 : 0; }

}  // namespace

void TForm37::Button5Click() {
  // Both windows are needed for a whole run, so their absence is found before anything is asked or
  // sent.
  if (Form22 == nullptr || Form36 == nullptr) return;
  ui::ShowModal(Form22);
  if (Form22->ConfirmCancelled) return;

  Plan plan;
  plan.taxes = Form22->CheckBox4->isChecked();
  plan.fiscal = Form22->CheckBox2->isChecked();
  plan.reg = Form22->CheckBox3->isChecked();
  // With no box ticked even the password check is skipped, and the result window opens with -1 for
  // all three steps.
  if (plan.taxes || plan.fiscal || plan.reg) {
    if (plan.taxes && !TakeTaxRows(*this, GridGroups(), plan)) return;
    if (plan.fiscal && !TakeFiscalNumber(*this, plan)) return;
    if (plan.reg && !TakeRegNumbers(*this, plan)) return;
    if (!session::CheckParam(Edit8->text(), settings::kPasswordField)) return;
    plan.password = platform::ToCp1251(Edit8->text());
  }

  Form36->TaxRatesResult = plan.taxes ? ProgramTaxes(*this, plan) : -1;
  // Form36 outlives a run, so its results are reset to keep those of an earlier run from showing.
  Form36->FiscalNumberResult = -1;
  Form36->RegNumberResult = -1;
  if (plan.fiscal) {
    const Step step = ProgramFiscalNumber(*this, plan);
    // Leaves before Form36 is shown; the tax groups sent above stay programmed.
    if (step == Step::Stop) return;
    Form36->FiscalNumberResult = ResultOf(step);
    // RegNumberResult then stays at -1: good tax rates followed by a time-out here give 1, 0 and
    // -1.
    if (step == Step::Failed) plan.reg = false;  // a time-out stops the run here
  }
  if (plan.reg) {
    const Step step = ProgramRegNumbers(*this, plan);
    if (step == Step::Stop) return;
    Form36->RegNumberResult = ResultOf(step);
  }
  ui::ShowModal(Form36);
}
