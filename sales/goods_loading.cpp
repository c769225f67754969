/*
 * Sends a list of goods records to the register one command at a time and sums up the outcome as a
 * message. Each record is first built into command data; one that cannot be built is counted and
 * skipped, while silence from the link or the register ends the run. The summary filled during the
 * run is all that the message is made from.
 */
#include "sales/goods_loading.h"

#include "link/error_text.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/reply.h"
#include "platform/cp1251.h"

namespace sales {

namespace {

// A record given to the link that it sent nothing for: no link, or a refused request.
bool LinkSentNothing(const GoodsLineResult& line) { return line.sent && line.reply == nullptr; }

// A sent record that got no answer.
bool Unanswered(const GoodsLineResult& line) {
  return line.sent && line.reply != nullptr && line.reply->Has(qzlink::StatusTimeout);
}

}  // namespace

std::optional<std::string> GoodsLineData(std::string_view password, const QString& record) {
  const std::string bytes = platform::ToCp1251(record);
  // Checked after conversion, so a tab (09h) is refused. The unsigned cast matters: Cyrillic
  // letters are bytes from 80h up, which a signed char would make negative and so below 20h.
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
  std::string data(password);
  data += ';';
  data += bytes;
  // The password counts towards the size, so a record that DropOverlongRecords kept can still be
  // refused here.
  if (!qzlink::FitsRequestFrame(data)) return std::nullopt;
  return data;
}

GoodsLoadSummary LoadGoods(std::string_view password, const QStringList& records,
                           const std::function<void(const GoodsLineResult&)>& afterLine) {
  GoodsLoadSummary summary;
  summary.records = static_cast<int>(records.size());
  for (int i = 0; i < summary.records; ++i) {
    GoodsLineResult line;
    line.index = i;
    // A record without data leaves sent false, which neither ending condition below matches, so
    // the run goes on to the next one.
    if (const std::optional<std::string> data = GoodsLineData(password, records.at(i))) {
      line.sent = true;
      line.reply = qzlink::SendCommand(kGoodsCommand, *data);
      QString reason;
      line.accepted = line.reply != nullptr && qzlink::ErrorText(reason, *line.reply);
    }
    if (!line.accepted && summary.notAccepted++ == 0) summary.firstNotAccepted = i + 1;
    // Runs before the ending checks, so the caller also sees the line that stops the run.
    if (afterLine) afterLine(line);
    if (LinkSentNothing(line)) {
      summary.linkSentNothing = true;
      summary.linkReason = platform::FromCp1251(qzlink::RefusalText(qzlink::LastRefusal()));
    }
    if (summary.linkSentNothing || Unanswered(line)) {
      summary.endedAt = i + 1;
      break;
    }
  }
  return summary;
}

QString GoodsLoadMessage(const GoodsLoadSummary& summary) {
  if (summary.endedAt > 0) {
    const QString ended = QStringLiteral("Запись прервана на строке %1.\n"
                                         "Записано строк: %2 из %3, первая не записанная - строка %4.")
                              .arg(summary.endedAt)
                              .arg(summary.endedAt - summary.notAccepted)
                              .arg(summary.records)
                              .arg(summary.firstNotAccepted);
    if (!summary.linkSentNothing) return QStringLiteral("Ошибка! Таймаут устройства! ") + ended;
    return summary.linkReason.isEmpty() ? ended : summary.linkReason + QLatin1Char('\n') + ended;
  }
  QString text = QStringLiteral("Завершено");
  if (summary.notAccepted == 0) return text;
  return text + QStringLiteral("\nНе записано строк: %1, первая из них - строка %2.")
                    .arg(summary.notAccepted)
                    .arg(summary.firstNotAccepted);
}

}  // namespace sales
