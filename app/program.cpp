#include "app/main_window.h"

#include "app/program.h"

#include "app/application.h"
#include "app/translation.h"
#include "app/windows.h"
#include "platform/format.h"

namespace app {

int RunProgram(int& argc, char** argv) {
  Application application(argc, argv);
  // The application object takes the user's locale; numbers stay in the C locale.
  platform::ForceCNumericLocale();
  InstallQtRussianTranslation();
  const std::vector<WindowEntry>& windows = WindowRegistry();
  if (CreateWindows(windows)) {
    Form1->show();
    application.exec();
  }
  DestroyWindows(windows);
  return 0;
}

}  // namespace app
