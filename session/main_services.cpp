/*
 * Holds one pointer it doesn't own behind free functions, so callers reach the main window's
 * services without knowing that window, and get empty text, zero or no effect while it is null.
 */
#include "session/main_services.h"

namespace session {

namespace {

MainServices* g_main = nullptr;

}  // namespace

MainServices* Main() { return g_main; }
void SetMain(MainServices* services) { g_main = services; }

QString ConnectedModel() { return g_main != nullptr ? g_main->Model() : QString(); }
int ConnectedTaxGroupCount() { return g_main != nullptr ? g_main->TaxGroups() : 0; }
void SetMainStatusText(const QString& text) {
  if (g_main != nullptr) g_main->SetStatusText(text);
}

}  // namespace session
