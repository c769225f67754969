// Qt's own texts (standard buttons, file dialogs) in Russian, like the rest of the program.
#pragma once

namespace app {

// Loads Qt's Russian translations from the system's translations folder and installs
// them in the running application. False when none could be loaded: the standard texts
// then stay in English.
bool InstallQtRussianTranslation();

}  // namespace app
