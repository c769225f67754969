/*
 * Finds the configuration file and reads or seals the access password stored in it. Sealing first
 * looks at the raw stored text, then passes the value from ReadSecretKey to WriteSecretKey under
 * the same key.
 */
#include "app/session_state.h"
#include "app/access_password.h"

#include <QDir>

#include "app/config_keys.h"
#include "platform/profile.h"

namespace app {

namespace {

constexpr const char* kSealedPrefix = "enc1:";

}  // namespace

QString ConfigPath() {
  if (Form2 != nullptr && !Form2->IniPath.isEmpty()) return Form2->IniPath;
  return QDir::currentPath() + QLatin1Char('/') + QString::fromUtf8(kConfigFileName);
}

QString DefaultAccessPassword() { return ReadSecretKey(ConfigPath(), cfg::AccessPassword); }

void SealAccessPassword(const QString& path) {
  const TextKey& key = cfg::AccessPassword;
  // Read with a wide room so that a sealed value is seen whole.
  const QString stored = platform::ReadProfileString(path, QString::fromUtf8(key.section),
                                                     QString::fromUtf8(key.key), QString(), 4096);
  // A value that already starts with "enc1:" is not rewritten, so repeated calls are harmless.
  if (stored.isEmpty() || stored.startsWith(QString::fromUtf8(kSealedPrefix))) return;
  WriteSecretKey(path, key, ReadSecretKey(path, key));
}

}  // namespace app
