// Title-bar looks shared by the dialog windows.
#pragma once

#include <Qt>

namespace status {

// A small tool-window title bar with the system menu, the minimise box and the close box.
inline constexpr Qt::WindowFlags kToolWindowFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// A dialog title bar without the close box: only the window's own button closes it.
inline constexpr Qt::WindowFlags kNoCloseBoxFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

}  // namespace status
