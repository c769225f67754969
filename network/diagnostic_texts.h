// Texts of the modem-state, access-test and ТЕРК windows that need no widgets: the modem
// report's date fields and state byte, the schedule's event fields, the internal log's
// lines and file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace network {

inline constexpr int kCmdSetServiceCounter = 0x88;  // forced send to the acquirer: counter 21 := 1
inline constexpr int kCmdAddEvent = 0x8A;           // ТЕРК schedule: add, read one, count, delete
inline constexpr int kCmdReadEvent = 0x8B;
inline constexpr int kCmdEventCount = 0x8C;
inline constexpr int kCmdDeleteEvent = 0x8D;
inline constexpr int kCmdAccessTest = 0x97;         // the register's TCP/IP access test
inline constexpr int kCmdGetTerkServer = 0xDA;      // ТЕРК client server address and port
inline constexpr int kCmdSetTerkServer = 0xDB;
inline constexpr int kCmdInternalLog = 0xDF;        // one record of the internal log
inline constexpr int kCmdModemReport = 0xEA;        // modem state report
inline constexpr int kCmdLastAcquirerSession = 0xFC;
inline constexpr int kTerkServer = 8;               // server number of the domain-name command

// "c1c2c3c4c5c6c7c8c9c10" -> "c1c2-c3c4-c5c6 c7c8:c9c10": ':' inserted before character 9,
// ' ' before 7, '-' before 5 and before 3 (positions from 1 in the text the previous
// insertion left; a position past the end appends).
std::string ModemDateTime(std::string_view field);

// The first two characters as hex digits, the first the high half; only 0-9 and A-F
// count, anything else (lower case included) and a missing character count as 0.
uint8_t ModemStateByte(std::string_view field);

// The modem-state window's report request: "password;" or "password;1;" / "password;0;".
std::string ModemReportText(std::string_view password);
std::string ModemReportText(std::string_view password, bool print);

// An event's fields for the grid: DDMMYY -> "DD.MM.YYYY" (nothing when the year digits
// are no decimal number), HHMM -> "HH:MM".
std::optional<QString> EventDateCell(std::string_view field);
QString EventTimeCell(std::string_view field);
// A masked time "H:MM" or "HH:MM" (blanks and '_' of unfilled places ignored) -> "HHMM"
// with the hour zero-padded; nothing when the hour has no digit or more than two, or
// the minutes are not two digits.
std::optional<std::string> EventTimeParam(const QString& masked);
// The current time as the start-time edit shows it at activation: hour and minutes in
// two digits each, so that the masked edit shows it whole ("09:05").
QString EventStartTimeText(int hour, int minute);

// The number a reply field begins with: leading blanks and a sign allowed, digits up
// to the first other character; no digits give 0.
long long LeadingNumber(std::string_view field);

// A field of an internal-log record written into a line: ';', CR and LF become blanks;
// `trim` also drops leading and trailing characters below 33.
std::string LogValue(std::string_view field, bool trim);

// One line of the internal-log file from the fields 0 to 10 of a record's reply: fields
// 0, 1, 4 and 5 as received, then 6 to 10 trimmed, each value followed by ';'.
std::string InternalLogLine(const std::array<std::string_view, 11>& fields);

// The memo's lines written as the internal-log file: Windows-1251, every line ended by
// CR LF. A text ending in a line break has no empty last line.
QStringList MemoLines(const QString& text);
QByteArray InternalLogFileBytes(const QStringList& lines);

}  // namespace network
