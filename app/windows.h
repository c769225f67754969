// Every window of the program, created once at start in ascending class number with the
// main window first, and kept until the end. A window joins by one line in windows.cpp.
#pragma once

#include <QWidget>
#include <vector>

namespace app {

struct WindowEntry {
  int number;             // the class number: 1 for TForm1
  void (*create)();       // creates the window and stores it in its instance variable
  void (*destroy)();      // deletes it and clears the variable
  QWidget* (*instance)(); // the window, or nullptr while it does not exist
};

// The entry of a window class and its global instance pointer.
template <class Form, Form** Instance>
WindowEntry Window(int number) {
  return {number,
          [] {
            *Instance = new Form();
            if constexpr (requires(Form* f) { f->FormCreate(); }) (*Instance)->FormCreate();
          },
          [] {
            delete *Instance;
            *Instance = nullptr;
          },
          []() -> QWidget* { return *Instance; }};
}

// The windows in creation order.
const std::vector<WindowEntry>& WindowRegistry();

// The window of a class number; nullptr for a number no window has or before creation.
QWidget* WindowByNumber(int number);

// Creates the windows in order. An exception thrown by a window's creation is shown,
// the windows after it are not created, and the result is false.
bool CreateWindows(const std::vector<WindowEntry>& windows);

// Deletes the windows that exist, in reverse order.
void DestroyWindows(const std::vector<WindowEntry>& windows);

}  // namespace app
