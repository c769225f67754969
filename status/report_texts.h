// What the report windows make of typed values and replies, apart from their widgets.
#pragma once

#include "status/status_bytes.h"
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace status {

// A permission flag of the resources reply: set when its leading decimal digits read 1
// ("1", "01", "1x"); "0", "2", "10", "" and text are clear.
bool ResourceFlagSet(std::string_view field);

// A date as the periodic report sends it: DDMMYY.
QString DateToDdMmYy(const QDate& date);

// The sold-goods report's default last goods code: fourteen nines for the protocol
// versions "2.02", "2.03" and "3.00" or the priority level "high", nine nines otherwise.
QString DefaultLastGoodsCode(const QString& versionText, const QString& priorityLevel);


// A Z-report number as the copies window accepts it: a whole 32-bit decimal number, an
// optional sign and digits with nothing around them (the text goes out as typed);
// nothing for an empty text or anything else.
std::optional<int> ParseReportNumber(const QString& text);

}  // namespace status
