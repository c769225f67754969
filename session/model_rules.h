// What the connected register's model text, paper width and protocol version decide:
// the characters per receipt line, the modem family, and the state of menu items and
// of other windows' controls. The rules are plain functions over the texts; applying
// them to the windows is a separate step.
#pragma once

#include "link/reply.h"

#include <QString>
#include <optional>

namespace session {

// True for a model text containing "5602", or containing "BXR-30" but neither
// "BXR-30M" nor "BXR-30L" (case-sensitive).
bool IsModemFamilyModel(const QString& model);

// Characters in one printed receipt line for a model text and paper width.
int LineWidthForModel(const QString& model, bool narrow);

// The state the model rules give.
struct ModelRuleState {
  bool wifiGprsTestEnabled = false;  // WiFiGPRS1
  bool wifiEnabled = false;          // WiFi1
  bool bxr30lEnabled = false;        // VelkorBXR30L1
  bool terkVisible = false;          // N34
  bool dolmVisible = false;          // N35
  int lineWidth = 40;                // the receipt-header window's line width
  bool modemFamily = false;          // status captions; N42 and IDDEV1 hidden
  std::optional<bool> smallFontVisible;  // register parameters CheckBox17; none: unchanged
  bool paper57Visible = false;       // register parameters CheckBox18
  bool rzq = false;                  // N12 disabled, IsRzqModel
};
ModelRuleState ModelRulesFor(const QString& model, bool narrow);

// The version gate: N45 and N46 are disabled below 5.02 (nothing enables them again).
bool VersionDisablesLateItems(double version);

// The version text by the configured override: -1 the register's own, 0..3 one of the
// fixed versions, anything else keeps the previous text.
QString VersionTextFor(int override, const QString& reported, const QString& previous);
// The version text as a number with '.' as decimal point; 0.0 when it is no number.
double VersionNumberOf(const QString& text);

// Reply fields read as integers: blanks and a sign skipped, leading decimal digits,
// 0 without digits; a number past the 32-bit range gives that range's end.
int DecimalFieldOf(const qzlink::TReply& reply, int field);
// The paper flags of a register-parameters reply (field 3, hexadecimal digits after
// leading blanks, 0 without digits) and their narrow-paper bit 40h.
long long PaperFlagsOf(const qzlink::TReply& reply);
bool NarrowPaperOf(const qzlink::TReply& reply);

// The register-parameters window's baud-list index of a rate; none for other rates.
std::optional<int> BaudIndexOf(long long baud);

// The paper warning of the receipt-header window.
QString PaperWarning(bool narrow);

}  // namespace session
