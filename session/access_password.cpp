#include "session/session_state.h"
#include "session/access_password.h"

#include <QDir>

#include "session/config_keys.h"
#include "platform/cp1251.h"

namespace session {

QString ConfigPath() {
  if (Form2 != nullptr && !Form2->IniPath.isEmpty()) return Form2->IniPath;
  return QDir::currentPath() + QLatin1Char('/') + QString::fromUtf8(kConfigFileName);
}

QString DefaultAccessPassword() { return ReadSecretKey(ConfigPath(), cfg::AccessPassword); }

std::string DefaultAccessPasswordCp1251() { return platform::ToCp1251(DefaultAccessPassword()); }

bool AccessPasswordLost() {
  const QString path = ConfigPath();
  if (OpenSecretKey(path, cfg::AccessPassword)) return false;
  ReadSecretKey(path, cfg::AccessPassword);  // says so, once
  return true;
}

void SealAccessPassword(const QString& path) { SealKeptSecret(path, cfg::AccessPassword); }

}  // namespace session
