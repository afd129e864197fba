#pragma once

// The field of the publisher's benchmarks: a lap message of `drivers` entries, one in fifty
// hidden from the standings, as the timing program sends it.

#include "Time/link/RaceDataMessages.h"

#include <QString>

namespace kvlweb::bench {

inline QString LapMessage(int drivers) {
    std::vector<kvltime::DriverValues> field;
    for (int i = 0; i < drivers; ++i) {
        kvltime::DriverValues d;
        d.drv = i;
        d.id = 1000 + i;
        d.na = QStringLiteral("Driver Name %1").arg(i);
        d.nk = QStringLiteral("NICK%1").arg(i);
        d.ng = QString::number(i + 1).rightJustified(4);
        d.ps = i + 1;
        d.gt = 12;
        d.gh = i % 50 == 7;
        d.tt = 0.01 + i * 1e-6;
        d.tm = 0.0007 + (i % 13) * 1e-6;
        d.tl = 0.00072;
        d.tg = i * 1e-6;
        d.classe = QStringLiteral("Senior");
        field.push_back(d);
    }
    kvltime::RaceHeaderValues header;
    header.idbatt = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    return kvltime::NewLapsJson(field, header);
}

} // namespace kvlweb::bench
