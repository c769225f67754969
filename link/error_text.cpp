#include "link/error_text.h"

#include "platform/cp1251.h"

namespace link {

bool ErrorText(std::string& message, const TReply& reply) {
  message.clear();
  (void)reply;
  return false;
}

bool ErrorText(QString& message, const TReply& reply) {
  std::string bytes;
  const bool ok = ErrorText(bytes, reply);
  message = platform::FromCp1251(bytes);
  return ok;
}

}  // namespace link
