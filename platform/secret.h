// Secrets kept in the configuration file sealed with a per-user key.
#pragma once

#include <QString>
#include <optional>

namespace platform {

// "enc1:" + base64(nonce + secretbox(clear as Windows-1251 bytes)); the key is made on
// first need. Empty when there is no key to seal with (*why then says why).
QString ProtectSecret(const QString& clear, QString* why = nullptr);

// Whether a stored value is sealed ("enc1:" prefix) rather than clear text.
bool IsSealedSecret(const QString& stored);

// A clear value (no prefix) is returned as is; nullopt when an "enc1:" value cannot be
// opened (*why then says why: a damaged value, a missing or unreadable key file, another
// key). Opening never makes a key.
std::optional<QString> RevealSecret(const QString& stored, QString* why = nullptr);

// room applies to the clear value.
QString ReadProfileSecret(const QString& file, const QString& section, const QString& key,
                          const QString& def, int room);

bool WriteProfileSecret(const QString& file, const QString& section, const QString& key,
                        const QString& clear);

}  // namespace platform
