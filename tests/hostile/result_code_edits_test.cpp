// Every edit a window shows a result code in ("Код ошибки:") holds the longest text the
// window puts there: the reason of a failed exchange, in place of a code.
#include "support/window_fixture.h"

#include <QLineEdit>
#include <vector>

#include "session/result_code.h"
#include "support/whole_text.h"

namespace windowtest {
namespace {

TEST_F(WindowTest, EveryResultCodeEditShowsTheReasonOfAFaultWhole) {
  const struct {
    int window;
    std::vector<const char*> edits;
  } cases[] = {
      {7, {"Edit1"}},   {10, {"Edit8"}},  {11, {"Edit4"}},  {12, {"Edit6"}},           {19, {"Edit5"}},
      {21, {"Edit7"}},  {23, {"Edit3"}},  {24, {"Edit3"}},  {25, {"Edit8"}},           {26, {"Edit8"}},
      {31, {"Edit3"}},  {32, {"Edit3"}},  {35, {"Edit1"}},  {37, {"Edit4"}},           {38, {"Edit1"}},
      {41, {"Edit3"}},  {42, {"Edit9"}},  {47, {"Edit2"}},  {49, {"Edit10"}},          {51, {"Edit7"}},
      {53, {"Edit7"}},  {54, {"Edit5"}},  {56, {"Edit4"}},  {57, {"Edit2", "Edit12"}}, {59, {"Edit9"}},
      {61, {"Edit3"}},  {62, {"Edit3"}},  {63, {"Edit3"}},  {64, {"Edit7"}},           {65, {"Edit9"}},
      {66, {"Edit11"}}, {67, {"Edit11"}}, {68, {"Edit11"}},
  };
  // The two reasons a result-code edit shows instead of a code.
  QStringList reasons;
  for (uint32_t status : {qzlink::StatusTimeout, qzlink::StatusBadChecksum}) {
    qzlink::TReply reply;
    reply.Status = status;
    reasons << session::ResultCodeText(reply);
  }
  for (const auto& c : cases) {
    auto* window = qobject_cast<QDialog*>(app::WindowByNumber(c.window));
    ASSERT_NE(window, nullptr) << c.window;
    ShowModal(window, [&] {
      for (const char* name : c.edits) {
        auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << c.window << " " << name;
        testsupport::RevealPage(edit);
        for (const QString& reason : reasons) {
          edit->setText(reason);
          EXPECT_TRUE(testsupport::ShowsWholeText(edit))
              << "Form" << c.window << " " << name << " (" << edit->width() << " px): " << reason.toStdString();
        }
      }
    });
  }
}

}  // namespace
}  // namespace windowtest
