// Private-profile (.ini) reading and writing, read straight from the file each time.
#pragma once

#include <QString>
#include <optional>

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

// The value as read (blanks and enclosing double quotes removed, not cut);
// nullopt when the file, section or key is missing.
std::optional<QString> ReadProfileValue(const QString& file, const QString& section, const QString& key);

// The first room - 1 characters of text (each one Windows-1251 byte); empty when room < 2.
QString CutToRoom(const QString& text, int room);

}  // namespace platform
