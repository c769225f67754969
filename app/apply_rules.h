// Applying the model and version rules of the connected register: the main menu here,
// the rule state into the session, where other windows read their part when shown.
#pragma once

#include <QString>

namespace app {

void ApplyModelRules(const QString& model, bool narrow);
// The version gate on the main menu.
void ApplyVersionRules(double version);

}  // namespace app
