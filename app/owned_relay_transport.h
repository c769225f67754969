// The relay stream transport of the main window: built on the window (its socket and
// edits) and made the program link's relay transport for the window's life. When the
// window goes, its socket is closed before it can notify the half-destroyed window.
#pragma once

#include "link/relay_transport.h"

namespace qzlink {
class LinkHost;
}

namespace app {

class OwnedRelayTransport {
 public:
  explicit OwnedRelayTransport(qzlink::LinkHost& host);
  ~OwnedRelayTransport();
  OwnedRelayTransport(const OwnedRelayTransport&) = delete;
  OwnedRelayTransport& operator=(const OwnedRelayTransport&) = delete;

  qzlink::RelayTransport& transport() { return transport_; }

 private:
  qzlink::LinkHost& host_;
  qzlink::RelayTransport transport_;
};

}  // namespace app
