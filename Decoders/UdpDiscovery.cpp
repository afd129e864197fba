/*
 * Opens a datagram socket that reports arrivals through a callback, and disposes of it again.
 */
#include "UdpDiscovery.h"

#include <QUdpSocket>

namespace kvl::decoders {

QUdpSocket* OpenUdpDiscovery(QObject* parent, quint16 localPort, std::function<void()> onRead) {
    auto* udp = new QUdpSocket(parent);
    if (!udp->bind(QHostAddress(QHostAddress::AnyIPv4), localPort,
                   QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        delete udp;
        return nullptr;
    }
    // The socket is also the context object, so deleting it ends the connection and no callback
    // follows.
    QObject::connect(udp, &QUdpSocket::readyRead, udp, std::move(onRead));
    return udp;
}

void CloseUdpDiscovery(QUdpSocket*& socket) {
    if (!socket)
        return;
    socket->close();
    delete socket;
    socket = nullptr;
}

} // namespace kvl::decoders
