// Every window of the program, created once at start in ascending class number with the
// main window first, and kept until the end. A window joins by one entry in windows.cpp.
#pragma once

#include <vector>

namespace app {

struct WindowEntry {
  int number;             // the class number: 1 for TForm1
  void (*create)();       // creates the window and stores it in its instance variable
  void (*destroy)();      // deletes it and clears the variable
};

// The windows in creation order.
const std::vector<WindowEntry>& WindowRegistry();

// Creates the windows in order. An exception thrown by a window's creation is shown,
// the windows after it are not created, and the result is false.
bool CreateWindows(const std::vector<WindowEntry>& windows);

// Deletes the windows that exist, in reverse order.
void DestroyWindows(const std::vector<WindowEntry>& windows);

}  // namespace app
