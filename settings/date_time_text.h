// The register's date and time texts (DDMMYY, HHMM) and the decimal-point reply field.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace settings {

// Day, month and two-digit year, two digits each: 5 March 2025 is "050325".
QString DateToDdMmYy(const QDate& date);

// Exactly six digits forming a real date; the year is 2000 + YY.
std::optional<QDate> ParseDdMmYy(const QString& text);

// Exactly four digits: hours 00..23, then minutes 00..59.
bool IsValidHhMm(const QString& text);

// The time of day as four digits, hours then minutes: 09:30 is "0930".
QString TimeToHhMm(const QTime& time);

// The decimal-point position of a reply field: its leading digits (after blanks), when they read
// 0..3; nothing for any other value or for no digits at all.
std::optional<int> DecimalPointPosition(const QString& field);

}  // namespace settings
