/*
 * Turns the model name and paper width into enabled or visible menu items, and keeps the same rule
 * result in the session state. The version gate is separate and touches only the menu.
 */
#include "app/main_window.h"

#include "app/apply_rules.h"

#include <QAction>

#include "session/model_rules.h"
#include "session/session_state.h"

namespace app {

void ApplyModelRules(const QString& model, bool narrow) {
  const session::ModelRuleState s = session::ModelRulesFor(model, narrow);
  if (Form1 != nullptr) {
    Form1->WiFiGPRS1->setEnabled(s.wifiGprsTestEnabled);
    Form1->WiFi1->setEnabled(s.wifiEnabled);
    Form1->VelkorBXR30L1->setEnabled(s.bxr30lEnabled);
    Form1->N34->setVisible(s.terkVisible);
    Form1->N35->setVisible(s.dolmVisible);
    Form1->N42->setVisible(!s.modemFamily);
    Form1->IDDEV1->setVisible(!s.modemFamily);
    Form1->N12->setEnabled(!s.rzq);
  }
  // Reached without a main window too, so the session gets the rules even when Form1 is null.
  session::SessionState& state = session::State();
  state.ModelRules = s;
  state.NarrowPaper = narrow;
  state.IsRzqModel = s.rzq;
}

void ApplyVersionRules(double version) {
  if (Form1 == nullptr || !session::VersionDisablesLateItems(version)) return;
  Form1->N45->setEnabled(false);
  Form1->N46->setEnabled(false);
}

}  // namespace app
