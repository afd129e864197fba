/*
 * Turns the numeric codes of the race database into display names, converts heat options between
 * their stored and in-memory bits, and derives pause spans from flag rows. The functions share no
 * changing state and can be called in any order. The name tables are indexed directly by the code,
 * so their order must follow the enums in the header, and a code outside a table's range gives an
 * empty string rather than an error.
 */
#include "RaceCodes.h"

#include <array>

namespace kvl {

QString LapKindName(int kind, LapKindList list) {
    // lkPositionCorrection, 32, lies outside this range and so gets no name, while gaps such as 15
    // to 19 pass the test and end at the dash in the default case.
    if (kind < 0 || kind > 31)
        return {};
    switch (kind) {
    case lkLap:
        return QStringLiteral("Lap");
    case lkPitLap:
        return QStringLiteral("Pit Lap");
    case lkYellowLine:
        return QStringLiteral("Yellow line");
    case lkRedLine:
        return QStringLiteral("Red line");
    case lkPitIn:
        return QStringLiteral("Pit In");
    case lkPitOut:
        return QStringLiteral("Pit Out");
    case lkChangeDriver:
        // This kind has a name only in the Time list; the Manager list shows the same dash as for
        // an unused kind.
        return list == LapKindList::Time ? QStringLiteral("Change driver") : QStringLiteral("-");
    case lkWarmup:
        return list == LapKindList::Time ? QStringLiteral("Warmup") : QStringLiteral("-");
    case lkGreenFlag:
        return QStringLiteral("Green Flag");
    case lkFcy:
        return list == LapKindList::Time ? QStringLiteral("F C Y") : QStringLiteral("Yellow Flag");
    case lkRedFlag:
        return QStringLiteral("Red Flag");
    case lkRedFlagPause:
        return QStringLiteral("Red Flag pause");
    case lkVirtualSc:
        return QStringLiteral("Virtual SC");
    case lkSafetyCar:
        return QStringLiteral("Safety car");
    case lkFinishFlag:
        return QStringLiteral("Finish Flag");
    case lkTimeLapsFlag:
        return QStringLiteral("Time+Laps Flag");
    case lkRaceReady:
        return QStringLiteral("Race ready");
    case lkCorrection:
        return QStringLiteral("Correction");
    case lkPointsCorrection:
        return QStringLiteral("Points Corr.");
    default:
        return QStringLiteral("-");
    }
}

QString HeatTypeName(int type, int language) {
    static const std::array<std::array<const char*, 3>, 7> names{{
        {"prove libere", "free practice", "freies Üben"},
        {"prove", "practice", "trainieren"},
        {"qualifiche", "qualifying", "qualifizieren"},
        {"finali", "finals", "finale"},
        {"gara speciale a tappe", "special stage race", "spezielles Etappenrennen"},
        {"inseguimento", "pursuit race", "Verfolgungsrennen"},
        {"gara a squadre", "team race", "Mannschaftsrennen"},
    }};
    if (type < 0 || type >= static_cast<int>(names.size()))
        return {};
    // Language codes start at 1 and columns at 0, so LangGerman, 3, picks column 2. An unknown
    // language falls back to Italian.
    const int l = language >= LangItalian && language <= LangGerman ? language - 1 : 0;
    return QString::fromUtf8(names[type][l]);
}

HeatOptions DecodeHeatOptions(int stored) {
    const int keep = stored & 0x5B; // 0x01 0x02 0x08 0x10 0x40
    // Stored 0x85 keeps 0x01, moves 0x04 to 0x20 and loses 0x80, giving 0x21.
    const int swapped = ((stored & 0x20) ? 0x04 : 0) | ((stored & 0x04) ? 0x20 : 0);
    return static_cast<HeatOptions>(keep | swapped);
}

int EncodeHeatOptions(HeatOptions decoded) {
    // Swapping the same two bits again restores them, so decoding serves for encoding too: 0x21
    // becomes 0x05. A high bit dropped when the value was decoded does not come back here.
    return DecodeHeatOptions(decoded);
}

QString MergeTypeName(int type) {
    static const std::array<const char*, 12> names{
        "-",           "Best Lap",         "Added Best Laps",
        "Laps/Time",   "Added Laps/Times", "Average",
        "Points",      "Added Points",     "Positions/time",
        "Added times", "Same positions",   "Regularity"};
    // The limit is the table's size: mtTeamPoints, 12, must be stopped here or it would read past
    // the end.
    return type >= 0 && type < 12 ? QString::fromUtf8(names[type]) : QString();
}

QString MergeTypeReportText(int type) {
    // These texts are Italian whatever the interface language, as the function takes no language.
    static const std::array<const char*, 12> texts{"-",
                                                   "Merge tempo migliore",
                                                   "Merge somma tempi migliori",
                                                   "Merge Giri/Tempo",
                                                   "Merge somma Giri/Tempo",
                                                   "Merge media giri migliori",
                                                   "Merge punteggio",
                                                   "Merge somma punti",
                                                   "Merge posizione arrivo",
                                                   "Merge somma media giri migliori",
                                                   "Merge uguali posizioni",
                                                   "Merge regolarità tempi"};
    return type >= 0 && type < 12 ? QString::fromUtf8(texts[type]) : QString();
}

QString LoopTypeName(int type) {
    static const std::array<const char*, 5> names{"Start", "Finish", "Start/Finish", "Intermediate",
                                                  "SpeedTrap"};
    // The table covers ltStart, 0, to ltSpeedTrap, 4; a new loop type needs both an entry and a
    // higher limit here.
    return type >= 0 && type < 5 ? QString::fromUtf8(names[type]) : QString();
}

QString QualificationRuleName(int rule, int language) {
    static const std::array<std::array<const char*, 2>, 4> names{{
        {"", ""},
        {"% minima sul primo (arr. difetto)", "% minimum on the first (rounding defect)"},
        {"% minima sul primo (arr. eccesso)", "% minimum on the first (excess rounding)"},
        {"% massima sul tempo del primo", "Maximum % on the time of the first"},
    }};
    if (rule < 0 || rule > 3)
        return {};
    // There are only two columns, so German and unknown languages get the English text, unlike in
    // HeatTypeName, where an unknown language gives Italian.
    return QString::fromUtf8(names[rule][language == LangItalian ? 0 : 1]);
}

QString LoopFunctionName(int function) {
    static const std::array<const char*, 11> names{
        "Start / Finish", "Intermediate 1", "Intermediate 2", "Intermediate 3",
        "Pit Finish",     "Pit In",         "Pit Out",        "Start only",
        "Yellow line",    "SpeedTrap 1",    "SpeedTrap 2"};
    if (function >= 0 && function <= lfSpeedTrap2)
        return QString::fromUtf8(names[function]);
    // The pit speed traps are numbered from 1: function 15 gives 15 - 11 + 1 = 5, and the last
    // one, 22, gives 12.
    if (function >= lfSpeedTrapPit1 && function <= lfSpeedTrapPit12)
        return QStringLiteral("SpeedT Pit %1").arg(function - lfSpeedTrapPit1 + 1);
    return {};
}

std::vector<PauseSpan> RedFlagPauses(const std::vector<std::pair<int, qint64>>& flagRows) {
    std::vector<PauseSpan> spans;
    bool paused = false;
    qint64 fromUs = 0;
    for (const auto& [kind, us] : flagRows) {
        // Laps and corrections that fall between flags must neither start nor end a pause.
        if (!IsFlagRow(kind))
            continue;
        if (kind == lkRedFlagPause) {
            // A repeated pause row keeps the first start: pause at 100, pause at 150 and green
            // flag at 400 give one span from 100 to 400.
            if (!paused)
                fromUs = us;
            paused = true;
        } else if (paused) {
            // A flag row of another kind closes the span, even a plain lkRedFlag; with no pause
            // open such a row has no effect.
            spans.push_back({fromUs, us});
            paused = false;
        }
    }
    return spans;
}

} // namespace kvl
