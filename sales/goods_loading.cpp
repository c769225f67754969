#include "sales/goods_loading.h"

#include "link/error_text.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/reply.h"
#include "platform/cp1251.h"

namespace sales {

namespace {

// A sent record that got no answer: no reply record, or a time-out.
bool Unanswered(const GoodsLineResult& line) {
  return line.sent && (line.reply == nullptr || line.reply->Has(qzlink::StatusTimeout));
}

}  // namespace

std::optional<std::string> GoodsLineData(std::string_view password, const QString& record) {
  const std::string bytes = platform::ToCp1251(record);
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
  std::string data(password);
  data += ';';
  data += bytes;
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
    if (const std::optional<std::string> data = GoodsLineData(password, records.at(i))) {
      line.sent = true;
      line.reply = qzlink::SendCommand(kGoodsCommand, *data);
      QString reason;
      line.accepted = line.reply != nullptr && qzlink::ErrorText(reason, *line.reply);
    }
    if (!line.accepted && summary.notAccepted++ == 0) summary.firstNotAccepted = i + 1;
    if (afterLine) afterLine(line);
    if (Unanswered(line)) {
      summary.endedAt = i + 1;
      break;
    }
  }
  return summary;
}

QString GoodsLoadMessage(const GoodsLoadSummary& summary) {
  if (summary.endedAt > 0) {
    return QStringLiteral("Ошибка! Таймаут устройства! Запись прервана на строке %1.\n"
                          "Записано строк: %2 из %3, первая не записанная - строка %4.")
        .arg(summary.endedAt)
        .arg(summary.endedAt - summary.notAccepted)
        .arg(summary.records)
        .arg(summary.firstNotAccepted);
  }
  QString text = QStringLiteral("Завершено");
  if (summary.notAccepted == 0) return text;
  return text + QStringLiteral("\nНе записано строк: %1, первая из них - строка %2.")
                    .arg(summary.notAccepted)
                    .arg(summary.firstNotAccepted);
}

}  // namespace sales
