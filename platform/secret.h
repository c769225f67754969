// Secrets kept in the configuration file sealed with a per-user key.
#pragma once

#include <QString>
#include <optional>

namespace platform {

// "enc1:" + base64(nonce + secretbox(clear as Windows-1251 bytes)).
QString ProtectSecret(const QString& clear);

// A clear value (no prefix) is returned as is; nullopt when an "enc1:" value cannot be opened.
std::optional<QString> RevealSecret(const QString& stored);

// room applies to the clear value.
QString ReadProfileSecret(const QString& file, const QString& section, const QString& key,
                          const QString& def, int room);

bool WriteProfileSecret(const QString& file, const QString& section, const QString& key,
                        const QString& clear);

}  // namespace platform
