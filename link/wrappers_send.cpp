/*
 * Hands formatted data texts to the link and turns its refusals into error codes. The text is kept
 * in the link's request buffer, which the next Send overwrites; Refuse leaves the link untouched.
 * A null err is allowed in both.
 */
#include "link/wrappers_send.h"

#include "link/wrappers.h"

namespace qzlink::wrap {

namespace {
void SetErr(int* err, int code) {
  if (err) *err = code;
}
}  // namespace

TReply* Send(int code, std::string text, int* err) {
  Link& link = TheLink();
  link.RequestBuffer() = std::move(text);
  SetErr(err, 0);
  TReply* reply = link.SendCommand(code, link.RequestBuffer());
  // A null reply without a refusal leaves err at 0, so callers must test the reply as well as the
  // code.
  if (!reply && link.LastRefusal() != Refusal::None) {
    SetErr(err, RefusalCode(link.LastRefusal()));
    return nullptr;
  }
  return reply;
}

TReply* Refuse(int code, int* err) {
  SetErr(err, code);
  return nullptr;
}

}  // namespace qzlink::wrap
