// The server-parameter files: one value a line, Windows-1251, each line ended by CR LF.
// Check boxes are written as "1" or "0", edits as their text. A file is read by whole
// lines (CR LF, LF or a lone CR) and by position only; a line longer than the edit it
// goes to stops the reading there.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace network {

// The most Windows-1251 bytes each line of a file may hold, in line order; 0 for a flag line.
using LineLimits = std::vector<int>;

// DHCP flag, server address, port, DNS name, use-name flag.
inline const LineLimits kRemoteServiceLines{0, 15, 5, 39, 0};
// DHCP flag, static address, mask, gateway, acquirer address, port, period, retry, DNS name,
// use-name flag.
inline const LineLimits kAcquirerLines{0, 15, 15, 15, 15, 5, 5, 5, 39, 0};
// Network number, server address, port, period, DNS name, use-name flag.
inline const LineLimits kKlefServerLines{5, 15, 5, 5, 39, 0};
// Server address, port, DNS name, use-name flag.
inline const LineLimits kSalesServerLines{15, 5, 39, 0};

// The bytes of a file holding these lines.
QByteArray EncodeParamsFile(const QStringList& lines);

struct ParamsFileLines {
  QStringList lines;     // the lines taken, in order; fewer than the limits when the file ended
  int refusedLine = 0;   // 1-based number of the line that was too long; 0 when none
  int refusedLimit = 0;  // that line's limit
};
// Reads at most limits.size() lines; stops before a line longer than its limit.
ParamsFileLines DecodeParamsFile(const QByteArray& bytes, const LineLimits& limits);

// "1" for a checked box, else "0".
QString FlagLine(bool checked);
// A first-line flag (DHCP): checked unless the line begins with '0'.
bool FirstLineFlag(const QString& line);
// A last-line flag (use the DNS name): checked when the number the line begins with is not 0
// (a line without digits counts as 0).
bool LastLineFlag(const QString& line);

// The path with ".<suffix>" added when its file name has no suffix.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

}  // namespace network
