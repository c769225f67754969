// Network servers and link diagnostics: the server settings that read back.
#pragma once

namespace sim {

struct NetworkState {};

}  // namespace sim
