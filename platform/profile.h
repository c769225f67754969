// Private-profile (.ini) reading and writing, read straight from the file each time.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/files.h"

namespace platform {

// Values are decoded from the file (Windows-1251; a file that is valid UTF-8 with
// non-ASCII, or has a BOM, is read as UTF-8) and written as Windows-1251 with CR LF.
// room: the caller's buffer size in Windows-1251 bytes; the value is cut to room - 1 bytes.
QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& def, int room);

// Optional blanks, optional sign and the leading digits of the value; def when the key
// is missing or has no digits.
int ReadProfileInt(const QString& file, const QString& section, const QString& key, int def);

// Creates file, section and key as needed; changes only that key's line, every other
// byte of the file stays as it was; the file is replaced whole or not at all. A key that
// holds the value already is not written (true: the file says what was asked, also when
// a write that failed changed nothing of it, as a key it does not hold or a file that is
// not there does for an empty value; a file that cannot be read says nothing).
// false when it cannot write: a file that cannot be read or replaced is then left as it
// was (or its earlier bytes put back), and the failure, naming the file (and the link
// the name is), the reason, the key and what the file holds, is reported (below). Names
// and values that would change the file's structure (a line break, a ']' in the section,
// a '=' in the key) are refused, and reported, the same way.
bool WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value);

// The same for a caller that says a failure in its own words: nothing is reported, and
// *saved (when given) names the file the bytes were to go to.
FileResult WriteProfileStringQuietly(const QString& file, const QString& section, const QString& key,
                                     const QString& value, SavedFile* saved = nullptr);
// Reports a failure of WriteProfileStringQuietly as WriteProfileString reports its own.
void ReportProfileWriteFailure(const QString& file, const QString& section, const QString& key,
                               const FileResult& failure, const SavedFile& saved);

// Where a failure is reported besides standard error (the program shows a message); an
// empty function: nowhere.
using ProfileWriteReport = std::function<void(const QString& message)>;
void SetProfileWriteReport(ProfileWriteReport report);

// While one lives, the failures of profile writes and the notices below are gathered and
// reported once, as one message, when the outermost one ends: an action that writes
// several keys says one message, naming each file, its reason and its keys. Inner scopes
// report nothing of their own. Without a scope each failure is reported at once.
class ProfileReportScope {
 public:
  ProfileReportScope();
  ~ProfileReportScope();
  ProfileReportScope(const ProfileReportScope&) = delete;
  ProfileReportScope& operator=(const ProfileReportScope&) = delete;
};

// A notice about a setting (a value that could not be sealed, ...), reported as a failed
// write is: with the open scope's message, or at once.
void ReportProfileNotice(const QString& text);

bool FileExists(const QString& file);

// Creates an empty file where none is (never replacing one). A failure is said at once,
// before anything an open scope holds (nothing can be written into a file not made).
// true when the file is there.
bool CreateProfile(const QString& file);

// The value as read (blanks and enclosing double quotes removed, not cut);
// nullopt when the file, section or key is missing.
std::optional<QString> ReadProfileValue(const QString& file, const QString& section, const QString& key);

// The first room - 1 characters of text (each one Windows-1251 byte); empty when room < 2.
QString CutToRoom(const QString& text, int room);

}  // namespace platform
