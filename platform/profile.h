// Private-profile (.ini) reading and writing, read straight from the file each time.
#pragma once

#include <QString>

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
// byte of the file stays as it was; written to a temporary file and renamed.
// false when it cannot write.
bool WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value);

bool FileExists(const QString& file);

}  // namespace platform
