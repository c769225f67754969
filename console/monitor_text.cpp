/*
 * Turns an exchange kept in a reply into the texts the monitor shows. The line builders first make
 * masked copies of the request and frames, then cut those copies to the part shown, so the reply
 * itself stays unchanged. The short form takes the request text alone and drops the reply's tail,
 * while the whole form shows both frames from the second byte. DataEcho applies the same request
 * masking to a line's data.
 */
#include "console/monitor_text.h"

#include <string>
#include <string_view>

#include "console/command_line.h"
#include "console/script_support.h"
#include "link/command_table.h"
#include "link/log_mask.h"
#include "link/reply.h"
#include "platform/cp1251.h"
#include "platform/format.h"

namespace console::monitor {

using script_detail::Bounded;
using script_detail::Q;
using script_detail::UpToZero;

namespace {

// Bytes of the received frame's tail that the short form leaves off: 04h, six status
// bytes, 05h, four checksum characters and 03h.
constexpr std::size_t kReplyTail = 13;
// 01h, length, sequence and command come before the result code, which therefore fills bytes 4 to
// 7.
constexpr std::size_t kResultCodeAt = 4;
constexpr std::size_t kResultCodeLength = 4;
// The request frame's head before its data text: 01h, length, sequence, command.
constexpr std::size_t kRequestHead = 4;

std::string MaskedSent(const qzlink::TReply& reply) {
  std::string sent = reply.SentFrame;
  const std::string& request = reply.Request;
  // The size is tested first because compare throws when its offset lies past the end of the
  // string.
  if (sent.size() >= kRequestHead + request.size() && sent.compare(kRequestHead, request.size(), request) == 0)
    sent.replace(kRequestHead, request.size(), qzlink::MaskRequestData(reply.Command, request));
  return sent;
}

std::string MaskedReceived(const qzlink::TReply& reply) {
  return qzlink::MaskReplyBytes(reply);
}

}  // namespace

QString InvalidCodeMessage() { return QStringLiteral("Неверный код команды!"); }

QString ResendCaption() { return QStringLiteral("Повторить команду"); }

QString ResendQuestion(int code) {
  return QStringLiteral("Повторить команду ") + platform::FormatQ("%02Xh", static_cast<unsigned>(code)) +
         QStringLiteral(" (") + Q(qzlink::CommandName(code)) + QStringLiteral(")?");
}

QString StatusText(const std::array<uint8_t, 6>& bytes) {
  QString text;
  for (uint8_t b : bytes) text += platform::FormatQ("%02X ", static_cast<unsigned>(b));
  return text;
}

QString ResultCodeText(const qzlink::TReply& reply) {
  return Q(Bounded(reply.ReceivedFrame, kResultCodeAt, kResultCodeLength));
}

QStringList ShortFormLines(const QString& codeText, const qzlink::TReply& reply) {
  const std::string received = MaskedReceived(reply);
  std::string_view body = UpToZero(Bounded(received, 1));
  // A body of 24 bytes keeps 11: length, sequence, command, four of result code, ';' and three of
  // data. One of 13 or fewer shows as empty.
  body = body.size() > kReplyTail ? body.substr(0, body.size() - kReplyTail) : std::string_view();
  return {QStringLiteral("PC: (") + codeText + QStringLiteral(")") +
              Q(UpToZero(qzlink::MaskRequestData(reply.Command, reply.Request))),
          QStringLiteral("FP: ") + Q(body)};
}

QStringList WholeFormLines(const qzlink::TReply& reply) {
  const std::string sent = MaskedSent(reply);
  const std::string received = MaskedReceived(reply);
  return {QStringLiteral("PC: ") + Q(UpToZero(Bounded(sent, 1))),
          QStringLiteral("FP: ") + Q(UpToZero(Bounded(received, 1)))};
}

// The password is put in front so that the masking sees the text laid out as a request, then cut
// off again with its ';': a password of 4 bytes drops the first 5. This relies on masking leaving
// that part's length unchanged. A code text that does not parse is masked as code 0.
QString DataEcho(const QString& codeText, const QString& password, const QString& data) {
  const CodeCheck code = ParseCommandCode(codeText);
  const std::string pass = platform::ToCp1251(password);
  const std::string request = pass + ';' + platform::ToCp1251(data);
  const std::string masked = qzlink::MaskRequestData(code.result == CodeCheck::Ok ? code.code : 0, request);
  return Q(Bounded(masked, pass.size() + 1));
}

QString ListEntry(const QString& code, const QString& data) { return code + QStringLiteral("->") + data; }

// Fits ListEntry only for a code of two characters: "71->a;b" has "->" at 2 and 3, so the data
// starts at 4.
std::pair<QString, QString> SplitListEntry(const QString& entry) { return {entry.left(2), entry.mid(4)}; }

}  // namespace console::monitor
