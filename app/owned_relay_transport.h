// The relay stream transport of the main window: built on the window (its socket and
// edits) and made the program link's relay transport for the window's life. When the
// window goes, its socket is closed before it can notify the half-destroyed window.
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
  link::LinkHost& host_;
  link::RelayTransport transport_;
};

}  // namespace app
