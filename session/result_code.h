// What a window's result-code edit ("Код ошибки:") shows for a reply.
//
//   session::HoldResultCodeTexts(Edit3);             // once, in the constructor
//   Edit3->setText(session::ResultCodeText(*reply));
#pragma once

#include <QString>

#include "link/reply.h"

class QLineEdit;

namespace session {

// The reply's result code when a fresh, sound reply came. Without one (time-out,
// NAK, a cut reply, a bad checksum) the record's code is not this reply's or not to
// be trusted: the reason of the fault instead, never a code such as "0000".
QString ResultCodeText(const qzlink::TReply& reply);

// Lets a result-code edit hold the reasons of faults, far longer than a code, at the
// window's own width: each text shows from its first character and whole as the tool tip.
void HoldResultCodeTexts(QLineEdit* edit);

}  // namespace session
