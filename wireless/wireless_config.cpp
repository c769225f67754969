/*
 * Reads the secret before sealing it, so the caller gets the value as read.
 */
#include "wireless/wireless_config.h"

namespace wireless {

QString ReadAndSealSecret(const QString& ini, const session::TextKey& key) {
  const QString clear = session::ReadSecretKey(ini, key);
  session::SealKeptSecret(ini, key);
  return clear;
}

}  // namespace wireless
