// The secrets of the wireless windows in qzinit.ini: read in the clear, kept sealed.
#pragma once

#include <QString>

#include "session/config_keys.h"

namespace wireless {

// The secret in the clear (its room applies to the clear value). A value found in the
// clear is used and rewritten sealed (see session::SealKeptSecret).
QString ReadAndSealSecret(const QString& ini, const session::TextKey& key);

}  // namespace wireless
