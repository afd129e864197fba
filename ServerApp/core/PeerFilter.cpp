/*
 * Turns a text list of addresses and subnets into pairs of address and prefix length, then tests a
 * peer against them in turn; with no pair stored, no peer is accepted.
 */
#include "PeerFilter.h"

#include <QRegularExpression>

namespace kvlsapp {

PeerFilter PeerFilter::parse(const QString& setting, QStringList* rejected) {
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    PeerFilter filter;
    for (const QString& entry : setting.split(separators, Qt::SkipEmptyParts)) {
        QPair<QHostAddress, int> subnet;
        if (entry.contains(u'/')) {
            subnet = QHostAddress::parseSubnet(entry);
        } else {
            const QHostAddress address(entry);
            if (!address.isNull())
                subnet = {address, address.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
        }
        if (subnet.first.isNull() || subnet.second < 0) {
            if (rejected)
                *rejected << entry;
            continue;
        }
        filter.subnets_ << subnet;
    }
    return filter;
}

bool PeerFilter::accepts(const QHostAddress& peer) const {
    for (const auto& subnet : subnets_)
        if (peer.isInSubnet(subnet))
            return true;
    return false;
}

} // namespace kvlsapp
