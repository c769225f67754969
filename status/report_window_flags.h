// Title-bar looks of the report windows that the shared ones do not cover.
#pragma once

#include <Qt>

namespace status {

// A small tool-window title bar with the system menu and the close box only.
inline constexpr Qt::WindowFlags kToolCloseOnlyFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// A small tool-window title bar with the minimise box only: no system menu, no close box.
inline constexpr Qt::WindowFlags kToolMinimiseOnlyFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;

}  // namespace status
