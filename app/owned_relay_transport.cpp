#include "app/owned_relay_transport.h"

#include "link/link.h"

#include <QTcpSocket>

#include "link/link_host.h"

namespace app {

OwnedRelayTransport::OwnedRelayTransport(link::LinkHost& host) : host_(host), transport_(host) {
  link::TheLink().SetRelayTransport(&transport_);
}

OwnedRelayTransport::~OwnedRelayTransport() {
  if (link::TheLink().RelayTransport() == &transport_) link::TheLink().SetRelayTransport(nullptr);
  if (QTcpSocket* socket = host_.RelaySocket()) {
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
  }
}

}  // namespace app
