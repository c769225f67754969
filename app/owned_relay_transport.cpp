/*
 * Makes its relay transport the program link's one on construction and withdraws it on
 * destruction, closing the relay socket too.
 */
#include "app/owned_relay_transport.h"

#include "link/link.h"

#include <QTcpSocket>

#include "link/link_host.h"

namespace app {

OwnedRelayTransport::OwnedRelayTransport(qzlink::LinkHost& host) : host_(host), transport_(host) {
  qzlink::TheLink().SetRelayTransport(&transport_);
}

OwnedRelayTransport::~OwnedRelayTransport() {
  // A transport that has since replaced this one stays registered.
  if (qzlink::TheLink().RelayTransport() == &transport_) qzlink::TheLink().SetRelayTransport(nullptr);
  if (QTcpSocket* socket = host_.RelaySocket()) {
    // Handlers are detached first because abort() can emit signals during the call.
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
  }
}

}  // namespace app
