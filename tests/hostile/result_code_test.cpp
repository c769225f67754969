// The text a result-code edit shows: the code of a fresh, sound reply; else the fault.
#include <gtest/gtest.h>

#include "link/reply.h"
#include "session/result_code.h"

namespace {

TEST(ResultCodeText, TheCodeOfASoundReplyElseTheFault) {
  const QString timeout = QStringLiteral("Таймаут устройства! Ошибка!");
  const QString checksum = QStringLiteral("Ошибка приема данных! Неверная контрольная сумма!");
  const struct {
    const char* name;
    uint32_t status;
    const char* code;  // what the record holds: a silent attempt leaves the last one
    QString shown;
  } cases[] = {
      {"good", 0, "0000", QStringLiteral("0000")},
      {"refused", 0, "0006", QStringLiteral("0006")},
      {"silence after a good reply", qzlink::StatusTimeout, "0000", timeout},
      {"NAK", qzlink::StatusNak | qzlink::StatusTimeout, "0000", timeout},
      {"bad checksum", qzlink::StatusBadChecksum, "0000", checksum},
      {"cut short", qzlink::StatusBadChecksum | qzlink::StatusTimeout, "0000", checksum},
  };
  for (const auto& c : cases) {
    qzlink::TReply reply;
    reply.Status = c.status;
    reply.ErrorCode = c.code;
    EXPECT_EQ(session::ResultCodeText(reply), c.shown) << c.name;
  }
}

}  // namespace
