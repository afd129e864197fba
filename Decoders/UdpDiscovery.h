#pragma once
// The UDP socket a network family finds its decoders with, on the family's reader thread.

#include <QtGlobal>

#include <functional>

class QObject;
class QUdpSocket;

namespace kvl::decoders {

// A socket, child of `parent`, bound to `localPort` of every IPv4 address and shared with other
// listeners of that port; `onRead` runs when datagrams arrive. Null when the port cannot be bound.
QUdpSocket* OpenUdpDiscovery(QObject* parent, quint16 localPort, std::function<void()> onRead);
// Closes and frees the socket, if any, and clears the pointer.
void CloseUdpDiscovery(QUdpSocket*& socket);

} // namespace kvl::decoders
