// The relay stream transport of the main window: built on the window (its socket and
// edits) and made the program link's relay transport for the window's life.
#pragma once

#include "link/relay_transport.h"

namespace link {
class LinkHost;
}

namespace app {

class OwnedRelayTransport {
 public:
  explicit OwnedRelayTransport(link::LinkHost& host);
  ~OwnedRelayTransport();
  OwnedRelayTransport(const OwnedRelayTransport&) = delete;
  OwnedRelayTransport& operator=(const OwnedRelayTransport&) = delete;

  link::RelayTransport& transport() { return transport_; }

 private:
  link::RelayTransport transport_;
};

}  // namespace app
