#pragma once

// The bodies of the race data messages the timing program sends on its timing link, as pure
// functions over plain values. Every number is written locale-free ("." decimals, whatever the
// system's format settings), because the readers parse them with fixed formats.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace kvltime {

// Message names.
inline constexpr char kStateChange[] = "STATE_CHANGE";
inline constexpr char kNewLapsJs[] = "NEW_LAPJS";
inline constexpr char kRaceEnd[] = "FINE_GARA";
inline constexpr char kRaceDataJs[] = "RACE_DATAJS";
inline constexpr char kOutputs[] = "EVENTI_GENERICI";
inline constexpr char kPitState[] = "STATO_PIT";
inline constexpr char kDriverTimes[] = "TEMPI_PILOTI";
inline constexpr char kDriverChange[] = "CAMBIO_PILOTA";
inline constexpr char kEventStatusOk[] = "EVENT_STATUS_OK";
inline constexpr char kDuration[] = "CH_DURA";
inline constexpr char kMinimum[] = "CH_MINIMO";
inline constexpr char kDbReady[] = "DB_PRONTO";
inline constexpr char kLoop2Load[] = "L2_LOAD";
inline constexpr char kLoop2Start[] = "L2_START";
inline constexpr char kLoop2Warmup[] = "L2_WARMUP";
inline constexpr char kLoop2Manual[] = "L2_MANUL";
inline constexpr char kLoop2NewName[] = "L2_NEW_NAME";

// "%.10lf": fixed point with ten decimals and ".".
QString Fixed10(double v);
// "%x" and "%08x" of a 32-bit value; a negative value as its two's complement.
QString Hex(int64_t v);
QString Hex08(int32_t v);

// A text put inside a quoted tag-record value. Tag records have no escapes, so the characters that
// would end the value, the record or the line are replaced: '"' by '\'', '<' by '(', '>' by ')',
// control characters by a blank.
QString TagText(const QString& s);

// The states of STATE_CHANGE.
enum RaceStateChange : int {
    scRaceArmed = 1,
    scRaceStarted = 2,
    scRaceStopped = 3,
};

// --- tag-record bodies ---
QStringList StateChangeBody(const QString& idBatt, int state);
QString OutputsLine(uint32_t mask);
QString PitStateLine(int32_t idNome, double pitTime, int64_t pitInUs, int64_t pitOutUs,
                     int32_t pitStops);
QString DriverTimesLine(int32_t idNome, double stintTime, double driverTime, int32_t stint,
                        int32_t totStint);
QString DriverChangeLine(const QString& idBatt, int32_t teamId, int32_t memberId,
                         const QString& memberName);
QString EventStatusOkLine(const QString& idBatt);
QString DurationLine(int32_t gDurata, int32_t tDurataMs);
QString MinimumLine(double tMinimo, bool recalculated);
QString Loop2LoadLine(const QString& idBatt);
// The warm-up length (day fraction) in whole seconds.
QString Loop2WarmupLine(double tWup);
QString Loop2ManualLine(int32_t transponder);

// --- JSON bodies ---

// The race header shared by NEW_LAPJS and RACE_DATAJS.
struct RaceHeaderValues {
    QString idbatt;
    QString descriz;
    int32_t gdurata = 0;
    int32_t tkdurata = 0;
    int32_t tktempo = 0;
    int64_t tkresta = 0;
    int32_t laps = 0;
    int32_t lapsresta = 0;
    int32_t restaWup = 0;
};

// What RACE_DATAJS adds to the header.
struct RaceStatusValues {
    bool incorso = false;
    bool inattesa = false;
    int32_t lapsontime = 0;
    bool finegara = false;
    QString nomeprima1;
    QString nomeprima2;
    int32_t tipog = 0;
    QString gruppo;
    int32_t stato = 0;
    bool wetrace = false;
};

// One element of NEW_LAPJS "drivers", every value already as it is sent.
struct DriverValues {
    int drv = 0;
    int32_t id = 0;
    QString na, nk;
    bool fi = false, ch = false, sl = false, gh = false;
    int32_t ps = 0, gt = 0, gtInv = 0, nm = 0;
    QString ng;
    double tt = 0, tm = 0, tmInv = 0, m2 = 0, tf = 0, tl = 0, tlInv = 0, ts = 0, tg = 0, tr = 0;
    float vl = 0;
    int32_t nv = 0;
    QString classe, categ, naz, mezzo, gruppo, team, club;
    double bp1 = 0, bp2 = 0;
    int32_t tr1 = 0, tr2 = 0;
    int32_t pit = 0;
    QString usr1, usr2;
    int32_t dnx = 0;
    std::array<double, 4> interm{};
    std::array<float, 2> speed{};
};

// A competitor as L2_NEW_NAME sends it.
struct CompetitorValues {
    int32_t id = 0;
    // The text columns, in the order of NewNameTextColumns().
    QStringList texts;
    int32_t natoil = 0; // birth date as a day number, 0 = none
    int32_t display = 0;
    QString numGara;
    bool flTeam = false;
    bool flNoTempi = false;
    bool verificato = false;
    QList<int32_t> transponders; // in linkTransp order; empty = none
};

// The text columns of `nomi` sent by L2_NEW_NAME, in their order on the wire.
const QStringList& NewNameTextColumns();

// Compact JSON lines (UTF-8 text, every text value escaped).
QString NewLapsJson(const std::vector<DriverValues>& drivers, const RaceHeaderValues& header);
QString RaceDataJson(const RaceHeaderValues& header, const RaceStatusValues& status);
QString NewNameJson(const CompetitorValues& c);

} // namespace kvltime
