// The Russian message for a reply's result code and link faults.
#pragma once


#include <QString>
#include <string>

#include "link/reply.h"

namespace qzlink {

// Sets `message` (Windows-1251 bytes; whatever it held is replaced) to the text for the
// reply's checksum or time-out fault, or else for its result code (item in characters
// 1-2, group in 3-4). True only for a reply without those faults and the code "0000".
// A code shorter than four characters or with other characters than '0'-'9' and 'A'-'F'
// among its first four gives false and an empty message.
bool ErrorText(std::string& message, const TReply& reply);

// The same with the message as text for a window.
bool ErrorText(QString& message, const TReply& reply);

}  // namespace qzlink
