// The one way a window takes and judges the result of a command: keep the reply as the
// session's last reply, then judge it and show why it failed.
//
//   qzlink::TReply* reply = qzlink::GetDateTime(password, &err);
//   if (!session::AcceptReply(reply, err, QStringLiteral("Чтение времени:\n  "))) return;
//   ... reply->Field(0) ...
#pragma once

#include "link/reply.h"

#include <QString>

namespace session {

// The message of a time-out when a window shows fixed texts.
inline constexpr const char* kTimeoutMessage = "Таймаут устройства! Ошибка!";

// Stores the result as the session's LastReply (also when there is none). Without a
// record shows why the request was refused and returns false: the caller then shows
// nothing further and reads nothing. `err` is the wrapper's error code; for a plain
// SendCommand pass none and the link's last refusal is shown.
bool KeepReply(qzlink::TReply* reply, int err);
bool KeepReply(qzlink::TReply* reply);

// The message for a wrapper's refusal code; empty when `err` is no refusal.
QString RefusalMessage(int err);

// Keeps the reply as KeepReply does but shows nothing: returns why the command failed
// (the refusal, or the reply's fault), empty for a good reply. For a step whose failure
// the caller reports in words of its own.
QString KeepReplyFault(qzlink::TReply* reply, int err);
QString KeepReplyFault(qzlink::TReply* reply);

// True for a fresh, complete reply whose checksum matched, whatever its result code: only
// such a reply's fields may be read.
bool ReplyCarriesData(const qzlink::TReply& reply);
// True for a fresh, complete reply whose checksum matched and whose code is "0000".
bool ReplyIsGood(const qzlink::TReply& reply);
// The reason a reply is not good (time-out, checksum, the result code's message).
QString ReplyReason(const qzlink::TReply& reply);

// Judges a reply: true when good. Otherwise shows `heading` followed by the reason,
// the heading written as the message begins ("Печать дневных отчетов:\n  ").
bool JudgeReply(const qzlink::TReply& reply, const QString& heading);
// For windows with fixed texts: shows `timeout` for a reply without a fresh answer and
// `failure` for any other fault (a bad checksum included).
bool JudgeReplyFixed(const qzlink::TReply& reply, const QString& failure,
                     const QString& timeout = QString::fromUtf8(kTimeoutMessage));

// KeepReply, then JudgeReply: true when there is a good reply to read.
bool AcceptReply(qzlink::TReply* reply, int err, const QString& heading);
bool AcceptReply(qzlink::TReply* reply, const QString& heading);

}  // namespace session
