// The register's default access password: the setting Communication AccessPassword of
// qzinit.ini, kept sealed; a value in the clear is still used. Empty when missing.
#pragma once

#include <QString>
#include <string>

namespace session {

// The configuration file: IniPath of the session state once the main window has been
// activated, before that qzinit.ini in the current directory.
QString ConfigPath();

// The password in the clear. A sealed value that cannot be opened reads as empty and is
// reported once (see AccessPasswordLost).
QString DefaultAccessPassword();
// The same as the Windows-1251 bytes a command's data text carries.
std::string DefaultAccessPasswordCp1251();

// The kept password is sealed and cannot be opened (the key is lost or another one):
// it must be typed again, and no command goes with an empty password in its place.
bool AccessPasswordLost();

// Seals a value kept in the clear, in place; a sealed or missing value is left alone
// (see SealKeptSecret).
void SealAccessPassword(const QString& path);

// When no password is kept at all (the key missing or empty), says so: which key, in
// which file, and what to write there. Commands still go, with the empty password.
void ReportUnsetAccessPassword(const QString& path);

}  // namespace session
