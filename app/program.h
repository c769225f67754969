// The program: the application object, every window, the message loop.
#pragma once

namespace app {

// Returns 0 when the message loop has ended or after a start-up error was shown.
int RunProgram(int& argc, char** argv);

}  // namespace app
