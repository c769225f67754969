// What a window's result-code edit ("Код ошибки:") shows for a reply.
//
//   Edit3->setText(session::ResultCodeText(*reply));
#pragma once

#include <QString>

#include "link/reply.h"

namespace session {

// The reply's result code when a fresh, sound reply came. Without one (time-out,
// NAK, a cut reply, a bad checksum) the record's code is not this reply's or not to
// be trusted: the reason of the fault instead, never a code such as "0000".
QString ResultCodeText(const qzlink::TReply& reply);

}  // namespace session
