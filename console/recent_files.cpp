/*
 * Keeps a list of file names in numbered configuration keys, newest first. The count read from the
 * configuration is brought into range and sets how many keys are read; ListedNames then drops the
 * empty values. After a file is opened, RecentKeysAfterOpen works out the new values without
 * touching the configuration, and WriteRecentKeys stores them. Keys are numbered from 1, list
 * positions from 0.
 */
#include "console/recent_files.h"

#include <string>

#include "platform/profile.h"
#include "session/config_keys.h"

namespace console {

namespace {

// The text key File<n>; `name` keeps the key's name alive while the key is used.
session::TextKey FileKey(int n, std::string& name) {
  name = session::cfg::FileKeyName(n).toStdString();
  return {session::cfg::kFiles, name.c_str(), session::cfg::kFileRoom, ""};
}

}  // namespace

int RecentCountFrom(int numFiles) {
  if (numFiles > kMaxRecentFiles) return kMaxRecentFiles;
  if (numFiles < kMinRecentFiles) return kMinRecentFiles;
  return numFiles;
}

int ReadRecentCount(const QString& iniPath) {
  return RecentCountFrom(session::ReadKey(iniPath, session::cfg::NumFiles));
}

QStringList ReadRecentKeys(const QString& iniPath, int count) {
  QStringList values;
  for (int n = 1; n <= count; ++n) {
    std::string name;
    values.append(session::ReadKey(iniPath, FileKey(n, name)));
  }
  return values;
}

QStringList ListedNames(const QStringList& keyValues) {
  QStringList names;
  for (const QString& value : keyValues)
    if (!value.isEmpty()) names.append(value);
  return names;
}

// The listed names are first padded with empty ones to `count`, so previous[n - 2] exists for
// every key from 2 on. With count 5, entries a and b and chosen c, the values are c, a, b and two
// empty ones, which overwrite whatever those keys held.
std::optional<QStringList> RecentKeysAfterOpen(const QStringList& entries, int count, const QString& chosen) {
  QStringList previous;
  for (int i = 0; i < count; ++i) previous.append(i < entries.size() ? entries[i].left(kRecentNameLength) : QString());
  if (previous.contains(chosen, Qt::CaseSensitive)) return std::nullopt;
  QStringList values{chosen};
  for (int n = 2; n <= count; ++n) values.append(previous[n - 2]);
  return values;
}

void WriteRecentKeys(const QString& iniPath, const QStringList& keyValues) {
  const platform::ProfileReportScope oneMessage;
  for (int i = 0; i < keyValues.size(); ++i) {
    std::string name;
    session::WriteKey(iniPath, FileKey(i + 1, name), keyValues[i]);
  }
}

}  // namespace console
