/*
 * Turns one slot of the race record and a numeric column code into the text of a grid cell.
 * FieldText picks the field by code and passes it to small formatters; times are held as fractions
 * of a day, and dayMs is the one place that makes milliseconds of them. Zero mostly means "not
 * set" and gives an empty text. The codes come from the settings through LoadGridColumns, and the
 * same numbers index the name and title lists, so the switch, both lists and the stored settings
 * must agree.
 */
#include "FieldText.h"

#include "Common/settings/Registry.h"

#include <cmath>

namespace kvlnet {

namespace {

constexpr qint64 DayMs = 86400000;

// Milliseconds of the time of day of a day fraction.
qint64 dayMs(double t) {
    // NaN and infinity would have no usable result in llround, so they count as zero.
    if (!std::isfinite(t))
        return 0;
    // Whole days and the sign are dropped: 1.25 and -0.25 both give 21600000 ms, six hours.
    const double frac = std::abs(t - std::trunc(t));
    qint64 ms = std::llround(frac * double(DayMs));
    // A fraction just below 1 can round up to a full day, which would print as hour 24; it is held
    // at 23:59:59.999.
    return ms >= DayMs ? DayMs - 1 : ms;
}

QString twoDigits(qint64 v) {
    // Pads but never cuts: 7 gives "07", 123 stays "123".
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// "h:nn:ss" of the time of day.
QString clockText(double t) {
    const qint64 ms = dayMs(t);
    // The hour is not padded and milliseconds are cut: 0.0625 gives "1:30:00".
    return QStringLiteral("%1:%2:%3")
        .arg(ms / 3600000)
        .arg(twoDigits(ms / 60000 % 60), twoDigits(ms / 1000 % 60));
}

// One number carries two units: from 1 upwards it is whole laps, below that a fraction of a day.
// Zero means no gap, which reads "Lead" for first place with a lap done and is blank for the
// others.
QString gapText(double gap, const type_pilota& s, const FieldOptions& o) {
    if (gap != 0) {
        if (s.gt < 1)
            return QString();
        // The count replaces "%2d" padded to two places, so 3 laps become " 3"; a fraction is cut.
        if (gap >= 1)
            return QString(o.lapsGap).replace(QStringLiteral("%2d"),
                                              QStringLiteral("%1").arg(qint64(gap), 2));
        const qint64 ms = dayMs(gap);
        const qint64 minutes = ms / 60000 % 60;
        // From a minute up, milliseconds are left out: 0.001 of a day is 86400 ms and gives
        // "1:26". Shorter gaps keep them: 0.0001 is 8640 ms and gives "8.640". Hours are not
        // shown.
        if (minutes != 0)
            return QStringLiteral("%1:%2").arg(minutes).arg(twoDigits(ms / 1000 % 60));
        return QStringLiteral("%1.%2").arg(ms / 1000 % 60).arg(ms % 1000, 3, 10, QLatin1Char('0'));
    }
    return s.ps == 1 && s.gt > 0 ? QStringLiteral("Lead") : QString();
}

QString sectorTexts(const type_pilota& s, const QString& after) {
    QString out;
    // The separator follows the first and second sector even when no later one is set, so a lap
    // still under way ends in it.
    if (s.t1 != 0)
        out += TimeToText(s.t1, false, false) + after;
    if (s.t2 != 0)
        out += TimeToText(s.t2, false, false) + after;
    if (s.t3 != 0)
        out += TimeToText(s.t3, false, false);
    return out;
}

QString optionalTime(double t) {
    return t != 0 ? TimeToText(t, false, false) : QString();
}

QString speedText(float v) {
    return v != 0 ? QString::number(double(v), 'f', 1) : QString();
}

} // namespace

// The shape grows with the value: 9.05 s give "09.050", or "0:09.050" with `minutes` set, 75.5 s
// give "1:15.500", and from an hour on all parts have two digits, as in "01:02:03.004".
QString TimeToText(double t, bool minutes, bool hundredths) {
    const qint64 ms = dayMs(t);
    const qint64 h = ms / 3600000, n = ms / 60000 % 60, s = ms / 1000 % 60, z = ms % 1000;
    QString out;
    if (h != 0)
        out = QStringLiteral("%1:%2:%3").arg(twoDigits(h), twoDigits(n), twoDigits(s));
    else if (n != 0 || minutes)
        out = QStringLiteral("%1:%2").arg(n).arg(twoDigits(s));
    else
        out = twoDigits(s);
    // Cut, not rounded, so 59.999 s give "59.99" and nothing has to carry into the seconds.
    if (hundredths)
        return out + QLatin1Char('.') + twoDigits(z / 10);
    return out + QStringLiteral(".%1").arg(z, 3, 10, QLatin1Char('0'));
}

QString FieldText(const type_gara& g, int slot, int code, const FieldOptions& o) {
    // Checked before piloti is indexed; a slot out of range reads as an empty cell.
    if (slot < 0 || slot >= SlotCount)
        return QString();
    const type_pilota& s = g.piloti[size_t(slot)];
    const bool warmup = g.stato == StatoWarmup;
    switch (code) {
    case 0:
        return QString();
    case 1:
        return s.ng.trimmed();
    case 2:
        return s.ps != 0 ? QStringLiteral("%1").arg(s.ps, 2) : QString();
    case 3: {
        // The upper-case option touches the name only; the team put in front for tipog 6 keeps its
        // own case.
        QString name = QLatin1Char(' ') + (o.nomimaiuscoli ? s.na.toUpper() : s.na);
        if (g.tipog == 6 && !s.team.isEmpty())
            name.prepend(QLatin1Char('[') + s.team + QStringLiteral("] "));
        return name;
    }
    case 4:
        // A negative id with a race number shows that number in place of nk.
        return s.id < 0 && !s.ng.trimmed().isEmpty() ? s.ng : s.nk;
    case 5:
        // The order sets the priority: stopped, then pit state, then the last lap time. "Start"
        // stands for a driver with a running time but no lap counted yet. The Inv values come last
        // and only in warm-up.
        if (s.fi)
            return QStringLiteral("STOP");
        if (s.pit == 1)
            return QStringLiteral("Pit In");
        if (s.pit == 2)
            return QStringLiteral("Pit Out");
        if (s.tl != 0 && s.gt != 0)
            return TimeToText(s.tl, false, false);
        if (s.gt == 0 && (s.tt != 0 || s.ts != 0))
            return QStringLiteral("Start");
        if (warmup && s.tlInv != 0 && s.gtInv != 0)
            return TimeToText(s.tlInv, false, false);
        return QString();
    case 6:
        // Padded to three places, so 7 gives "  7" and the digits line up in a fixed-width font.
        if (s.gt != 0)
            return QStringLiteral("%1").arg(s.gt, 3);
        return warmup && s.gtInv != 0 ? QStringLiteral("%1").arg(s.gtInv, 3) : QString();
    case 7:
        if (s.tt != 0)
            return TimeToText(s.tt, false, false);
        return s.ts != 0 ? QStringLiteral("Start") : QString();
    case 8:
        return optionalTime(s.tm);
    case 9:
        return s.nm != 0 ? QString::number(s.nm) : QString();
    case 10:
        // Codes 10 and 11 differ only in the gap they read; the rules for laps, times and "Lead"
        // are shared.
        return gapText(s.tg, s, o);
    case 11:
        return gapText(s.tr, s, o);
    case 13:
        return sectorTexts(s, QStringLiteral("\n"));
    case 14:
        return sectorTexts(s, QStringLiteral(" - "));
    case 15: {
        // PitCount shows only together with a time. A second stop of 65.43 s gives "2) 1:05.4",
        // with the tenths cut, not rounded.
        if (s.PitTime == 0)
            return QString();
        const qint64 ms = dayMs(s.PitTime);
        return QStringLiteral("%1) %2:%3.%4")
            .arg(s.PitCount)
            .arg(ms / 60000 % 60)
            .arg(twoDigits(ms / 1000 % 60))
            .arg(ms % 1000 / 100);
    }
    case 16:
        return s.team;
    case 17:
        return s.StintTime != 0 ? QStringLiteral("%1.%2) %3")
                                      .arg(s.StintP)
                                      .arg(s.StintS)
                                      .arg(clockText(s.StintTime))
                                : QString();
    case 18:
        return s.PitIn != 0 ? clockText(s.PitIn) : QString();
    case 19:
        return s.PitOut != 0 ? clockText(s.PitOut) : QString();
    case 20:
        // The exit wins when both times are set, so "I " appears only while PitOut is zero.
        if (s.PitOut != 0)
            return QStringLiteral("O ") + clockText(s.PitOut);
        return s.PitIn != 0 ? QStringLiteral("I ") + clockText(s.PitIn) : QString();
    case 22:
        return s.StintTime != 0
                   ? clockText(s.StintTime) + QLatin1Char(' ') + clockText(s.StintTotal)
                   : QString();
    case 23:
        return optionalTime(s.t1);
    case 24:
        return optionalTime(s.t2);
    case 25:
        return optionalTime(s.t3);
    case 26:
        return optionalTime(s.t4);
    case 27:
        return speedText(s.s1);
    case 28:
        return speedText(s.s2);
    case 29:
        return speedText(s.vl);
    case 30:
        return s.classe;
    case 31:
        return s.categ;
    case 32:
        return s.gruppo;
    case 33:
        return s.mezzo;
    case 34:
        return s.naz;
    case 35:
        // Unlike the stint columns above, this one has no empty case: zeros show as "0.0".
        return QStringLiteral("%1.%2").arg(s.StintP).arg(s.StintS);
    case 36:
    case 37:
        // These two codes are accepted but have no text; they stay blank instead of falling
        // through to "?".
        return QString();
    case 38:
        // Codes 38 and 39 read the race header, so each row shows the same text.
        return g.nomeprima1;
    case 39:
        return g.nomeprima2;
    case 40:
        return s.usr1;
    case 41:
        return s.usr2;
    case 42:
        return s.club;
    default:
        // Any code without a case ends here, 12 and 21 among them.
        return QStringLiteral("?");
    }
}

std::vector<TDatiCol> LoadGridColumns(int gridGaraCol) {
    std::vector<TDatiCol> columns;
    const kvl::Registry gara(QStringLiteral("Net\\Gara"));
    // Column n has its own three keys, numbered from 0. A missing colField_ reads as 0, which is
    // the blank column; a count of 0 or less gives an empty list.
    for (int n = 0; n < gridGaraCol; ++n) {
        TDatiCol c;
        c.font = gara.readString(QStringLiteral("colFont_%1").arg(n));
        c.color = gara.readInteger(QStringLiteral("colColor_%1").arg(n), 65535);
        c.field = gara.readInteger(QStringLiteral("colField_%1").arg(n), 0);
        columns.push_back(c);
    }
    return columns;
}

const QStringList& GridFieldNames() {
    // The position is the column code: entry 5 is the last lap time, as in case 5 of FieldText.
    // Inserting or moving an entry would change what the stored colField_ numbers mean. The list
    // is built at the first call and shared afterwards.
    static const QStringList names{
        QStringLiteral("(vuoto)"),
        QStringLiteral("N. Gara"),
        QStringLiteral("Posizione"),
        QStringLiteral("Nome Cognome"),
        QStringLiteral("Nickname"),
        QStringLiteral("Tempo Ultimo Giro"),
        QStringLiteral("Giri"),
        QStringLiteral("Tempo Totale"),
        QStringLiteral("Tempo Migliore"),
        QStringLiteral("n. Giro Migliore"),
        QStringLiteral("Distacco Ass."),
        QStringLiteral("Distacco Rel."),
        QStringLiteral("Immagine"),
        QStringLiteral("Intermedi-V"),
        QStringLiteral("Intermedi-O"),
        QStringLiteral("Tempo Box"),
        QStringLiteral("Team"),
        QStringLiteral("Perm. pilota"),
        QStringLiteral("Ingresso Box"),
        QStringLiteral("Uscita Box"),
        QStringLiteral("Ingresso/Uscita Box"),
        QStringLiteral("Semaforo Box"),
        QStringLiteral("Perm. pilota Totale"),
        QStringLiteral("Intermedio 1"),
        QStringLiteral("Intermedio 2"),
    };
    return names;
}

const QStringList& GridFieldTitles() {
    // Same order as GridFieldNames, entry for entry; code 0 has an empty title.
    static const QStringList titles{
        QString(),
        QStringLiteral("N."),
        QStringLiteral("Pos."),
        QStringLiteral("Pilota"),
        QStringLiteral("Nick"),
        QStringLiteral("Ultimo"),
        QStringLiteral("Giri"),
        QStringLiteral("Totale"),
        QStringLiteral("Migliore"),
        QStringLiteral("n. Migliore"),
        QStringLiteral("Dist. 1°"),
        QStringLiteral("Dist.r."),
        QStringLiteral("Immagine"),
        QStringLiteral("Intermedi"),
        QStringLiteral("Intermedi"),
        QStringLiteral("Box time"),
        QStringLiteral("Team"),
        QStringLiteral("Perm. pilota"),
        QStringLiteral("Ingresso Box"),
        QStringLiteral("Uscita Box"),
        QStringLiteral("In/Out Box"),
        QStringLiteral("Semaforo Box"),
        QStringLiteral("Perm. pilota T."),
        QStringLiteral("T1"),
        QStringLiteral("T2"),
    };
    return titles;
}

QString GridColumnTitle(int code) {
    // The range is checked against GridFieldCount, not the list's size, so the title list must
    // hold at least that many entries for at() to stay in bounds.
    return code >= 0 && code < GridFieldCount ? GridFieldTitles().at(code) : QStringLiteral("?");
}

} // namespace kvlnet
