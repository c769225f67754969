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

// Makes a result-code edit wide enough for every text ResultCodeText gives, the
// reasons of faults being far longer than a code.
void HoldResultCodeTexts(QLineEdit* edit);

}  // namespace session
