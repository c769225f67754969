#include "wireless/wireless_config.h"

#include "platform/profile.h"

namespace wireless {

namespace {

constexpr const char* kSealedPrefix = "enc1:";
constexpr int kWideRoom = 4096;  // a sealed value is seen whole

}  // namespace

QString ReadAndSealSecret(const QString& ini, const session::TextKey& key) {
  const QString clear = session::ReadSecretKey(ini, key);
  const QString stored = platform::ReadProfileString(ini, QString::fromUtf8(key.section), QString::fromUtf8(key.key),
                                                     QString(), kWideRoom);
  if (!stored.isEmpty() && !stored.startsWith(QLatin1String(kSealedPrefix))) session::WriteSecretKey(ini, key, clear);
  return clear;
}

}  // namespace wireless
