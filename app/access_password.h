// The register's default access password: the setting Communication AccessPassword of
// qzinit.ini, kept sealed; a value in the clear is still used. Empty when missing.
#pragma once

#include <QString>

namespace app {

// The configuration file: IniPath of the session state once the main window has been
// activated, before that qzinit.ini in the current directory.
QString ConfigPath();

// The password in the clear.
QString DefaultAccessPassword();

// Seals a value kept in the clear, in place; a sealed or missing value is left alone.
void SealAccessPassword(const QString& path);

}  // namespace app
