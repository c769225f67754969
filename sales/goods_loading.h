// Programming a goods list into the register: every record goes with the goods command
// 24h as "password;record", one line after the other. A refused record does not stop the
// run; a register that does not answer a line ends it there, and so does a line the link
// does not send (no link, or a request the link refuses).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qzlink {
struct TReply;
}

namespace sales {

inline constexpr int kGoodsCommand = 0x24;

// The data text of a record: the password, ';' and the record unchanged (Windows-1251).
// Nothing when the record holds a control byte (below 20h) or the text would not fit a
// request frame: such a record is not sent.
std::optional<std::string> GoodsLineData(std::string_view password, const QString& record);

// What became of one record.
struct GoodsLineResult {
  int index = 0;                         // counted from 0
  bool sent = false;                     // false: refused before sending
  qzlink::TReply* reply = nullptr;       // the link's record; null when not sent or the link sent nothing
  bool accepted = false;                 // a good reply with the code "0000"
};

// The run's count of records that were not accepted (refused, aborted, timed out or
// answered with an error code) and the number of the first of them (from 1; 0: none).
// A run that ended early names the line it ended at (from 1; 0: it went through the
// whole list).
struct GoodsLoadSummary {
  int records = 0;
  int notAccepted = 0;
  int firstNotAccepted = 0;
  int endedAt = 0;
  // The run ended because the link sent nothing for that line, with the link's reason
  // (empty when the link has told the user itself, as it does without a link); otherwise
  // an early end means the register did not answer.
  bool linkSentNothing = false;
  QString linkReason;
};

// Sends the records in order on the current link; afterLine runs after each one. The
// run ends after the first unanswered line (the register is not answering) and after
// the first line the link sends nothing for.
GoodsLoadSummary LoadGoods(std::string_view password, const QStringList& records,
                           const std::function<void(const GoodsLineResult&)>& afterLine);

// "Завершено" when every record was accepted; else with the count and the first line.
// A run that ended early says why (a time-out, or the link's reason), where, how many
// lines were written and the first not written.
QString GoodsLoadMessage(const GoodsLoadSummary& summary);

}  // namespace sales
