// The script runner's recent-file list: its length from the configuration, the names
// kept under "File1".."File<N>" of the Files section, and the list after a file is opened.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace console {

inline constexpr int kMinRecentFiles = 5;
inline constexpr int kMaxRecentFiles = 20;
// Characters a name keeps (its 500-byte room less the terminator).
inline constexpr int kRecentNameLength = 499;

// The list length for a NumFiles value: above 20 counts as 20, 4 or less as 5.
int RecentCountFrom(int numFiles);

// The list length the configuration gives (NumFiles, default 5).
int ReadRecentCount(const QString& iniPath);

// The values of File1..File<count> in key order, empty ones included.
QStringList ReadRecentKeys(const QString& iniPath, int count);

// The non-empty names among the key values, in key order.
QStringList ListedNames(const QStringList& keyValues);

// The key values after `chosen` was opened while the box listed `entries`: nullopt when
// the name is listed already (compared exactly, letter case included); else `count`
// values with the chosen name first and the listed names after it, the last dropped
// when the list was full.
std::optional<QStringList> RecentKeysAfterOpen(const QStringList& entries, int count, const QString& chosen);

// Writes File1..File<n> for the n values given (an empty value as an empty text).
void WriteRecentKeys(const QString& iniPath, const QStringList& keyValues);

}  // namespace console
