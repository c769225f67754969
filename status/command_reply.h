// How a window takes the result of a command wrapper.
#pragma once

#include "link/reply.h"

#include <QString>

namespace status {

// Stores the result as LastReply (also when there is none). Without a record it shows
// why the request was refused, when it was refused, and returns false: the caller then
// shows nothing further and reads nothing.
bool KeepReply(qzlink::TReply* reply, int err);

// The message for a refused request; empty when `err` is no refusal.
QString RefusalMessage(int err);

}  // namespace status
