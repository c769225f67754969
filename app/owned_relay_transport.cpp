#include "app/owned_relay_transport.h"

#include "link/link.h"

namespace app {

OwnedRelayTransport::OwnedRelayTransport(link::LinkHost& host) : transport_(host) {
  link::TheLink().SetRelayTransport(&transport_);
}

OwnedRelayTransport::~OwnedRelayTransport() {
  if (link::TheLink().RelayTransport() == &transport_) link::TheLink().SetRelayTransport(nullptr);
}

}  // namespace app
