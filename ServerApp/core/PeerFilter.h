#pragma once

// Which addresses may use the race-data port: the setting `dataClients` lists addresses and
// subnets ("127.0.0.1, 192.168.1.0/24"), separated by commas, semicolons or blanks.

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kvlsapp {

class PeerFilter {
public:
    // Entries that are neither an address nor a subnet are left out and listed in `rejected`.
    static PeerFilter parse(const QString& setting, QStringList* rejected = nullptr);

    bool accepts(const QHostAddress& peer) const;
    bool isEmpty() const { return subnets_.isEmpty(); }

private:
    QList<QPair<QHostAddress, int>> subnets_;
};

} // namespace kvlsapp
