/*
 * Splits a total time into hours, minutes, seconds and milliseconds for editing and joins them
 * again on saving, along with laps and points.
 */
#include "ResultChange.h"

#include "Common/util/TimeConv.h"

#include <algorithm>

namespace kvlmanager {

ResultChange::Fields ResultChange::FormShow() const {
    Fields f;
    f.giriVisible = giri >= 0;
    f.tempoVisible = tempo >= 0;
    f.giri = std::clamp(giri, 0, kMaxLaps);
    const qint64 ms = tempo > 0 ? kvl::DaysToMs(tempo) : 0;
    // The hours take all whole hours, so 93784005 ms shows 26, 3, 4 and 5.
    f.hh = int(std::min<qint64>(ms / 3600000, kMaxHours));
    f.mm = int(ms / 60000 % 60);
    f.ss = int(ms / 1000 % 60);
    f.ms = int(ms % 1000);
    f.punti = double(punti);
    // Laps of zero pass the focus on to the hours.
    f.focus = f.giriVisible && f.giri != 0 ? Fields::fcGiri
              : f.tempoVisible             ? Fields::fcHours
                                           : Fields::fcDefault;
    return f;
}

void ResultChange::BUT_salvaClick(const Fields& f) {
    giri = f.giri;
    tempo = kvl::MsToDays(((qint64(f.hh) * 60 + f.mm) * 60 + f.ss) * 1000 + f.ms);
    punti = float(f.punti);
}

} // namespace kvlmanager
