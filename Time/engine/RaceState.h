#pragma once

// The in-memory state of the one race loaded in the timing program: the race record with its 500
// entry slots, the settings record and the automatic penalties. Plain structures; the lap engine
// and the console write them on the main thread only, so nothing here is locked.

#include "Common/util/RaceCodes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <type_traits>

namespace kvltime {

constexpr int kMaxEntries = 500;
constexpr int kBestLapsKept = 20;
constexpr int kTranspPerEntry = 8;
constexpr int kDecoderLines = 20;
constexpr int kLoopFunctions = 23;
constexpr int kPitZones = 12;

// Competitor id of the rows written for the photocell and manual pseudo-transponders 1-3.
constexpr int kPhotocellIdBase = -100000;

// The numbers of an entry slot: plain memory, so that the lap engine keeps them aside for every
// passing at the cost of a copy.
struct type_pilotaNum {
    int32_t idNome = 0; // 0 = free slot, negative = placeholder for an unknown transponder
    std::array<int32_t, kTranspPerEntry> transp{};
    int32_t display = 0;
    int32_t idPilotaT = 0;
    int32_t prevPilotaT = 0;
    int32_t stint = 0;
    int32_t totStint = 0;
    int32_t stintLap = 0;
    bool pitExited = false;
    int32_t pitStops = 0;
    int16_t pitState = 0;
    int32_t laps = 0;
    int32_t lapsInv = 0;
    int32_t position = 0;
    int32_t runOrder = 0;
    int32_t prevPosition = 0;
    int32_t nPilota = 0;
    bool finished = false;
    bool pitLaneStartLap = false;
    bool awaitFirstPassing = false;
    bool doubleLapMark = false;
    double totalTime = 0;
    int64_t lapStartUs = 0;
    int64_t lastCrossUs = 0;
    double startLapTime = 0;
    bool lapStarted = false; // startLapTime holds the entry's start; a start at the green is 0
    double recalcTime = 0;
    double lastLap = 0;
    double lastLapInv = 0;
    double bestLap = 0;
    int32_t bestLapNo = 0;
    double bestLapInv = 0;
    double gapLeader = 0;
    double gapPrev = 0;
    double gapNext = 0;
    std::array<double, kBestLapsKept> bestLaps{};
    double bestAverage = 0;
    uint32_t lastTick = 0;
    uint32_t pitInTick = 0;
    int64_t pitInUs = 0;
    double pitInTime = 0;
    uint32_t pitOutTick = 0;
    int64_t pitOutUs = 0;
    double pitOutTime = 0;
    double pitTime = 0;
    float topSpeed = 0;
    int32_t topSpeedLap = 0;
    int64_t entryStartUs = 0;
    int64_t sectorRefUs = 0;
    double sector1 = 0;
    double sector1Prev = 0;
    double sector2 = 0;
    double sector3 = 0;
    double sector4 = 0;
    int64_t trap1RefUs = 0;
    int64_t trap2RefUs = 0;
    float speed1 = 0;
    float speed2 = 0;
    float speed1Prev = 0;
    std::array<float, kPitZones> zoneSpeed{};
    std::array<int64_t, kPitZones> zoneEntryUs{};
    float pitSpeedMax = 0;
    int32_t pitSpeedMaxLap = 0;
    int32_t yellowCount = 0;
    uint32_t stintStartTick = 0;
    int64_t stintStartUs = 0;
    double stintTime = 0;
    double driverTime = 0;
    bool driverChanged = false;
    bool inPit = false;
    bool changeRowWritten = false;
    bool cut = false;
    bool overdue = false;
    bool tooFast = false;
    bool tooSlow = false;
    bool passingInWork = false;
    bool flNoTempi = false;
    bool batLow = false;
    int16_t hits = 0;
    int16_t strength = 0;
    int32_t lapCorrection = 0;
    int32_t timeCorrectionMs = 0;
    int32_t lapPosLap = 0;
    double lapPosTime = 0;
    int32_t lapPosPosition = 0;
    bool dns = false;
    bool dnf = false;
    bool flDSQ = false;
    double bestPrev1 = 0;
    double bestPrev2 = 0;
    int32_t pursuitLoop = 0;
    std::array<int32_t, kDecoderLines> decoderLastTransp{};
    std::array<int64_t, kDecoderLines> decoderLastUs{};

    bool operator==(const type_pilotaNum&) const = default;
};
static_assert(std::is_trivially_copyable_v<type_pilotaNum>, "a text belongs in type_pilotaTesti");

// The texts of an entry slot, nothing else: the lap engine keeps aside only those that changed, by
// a list of them it checks against the size of this struct.
struct type_pilotaTesti {
    QString numGara;
    QString nome;
    QString nick;
    QString classe;
    QString categ;
    QString user1;
    QString user2;
    QString naz;
    QString mezzo;
    QString gruppo;
    QString team;
    QString club;
    QString campoQValue;
    QString lastGiriIdx;

    bool operator==(const type_pilotaTesti&) const = default;
};

struct type_pilota : type_pilotaNum, type_pilotaTesti {
    bool used() const { return idNome != 0; }
    bool holds(int32_t t) const {
        for (int32_t x : transp)
            if (x == t)
                return true;
        return false;
    }

    bool operator==(const type_pilota&) const = default;
};

// The race record without its entry slots: what the lap engine keeps aside, with the slots in use,
// to undo a passing that could not be stored.
struct type_garaHead {
    kvl::HeatOptions opzioni = 0; // decoded
    int32_t tipoG = 0;
    int32_t tipoQ = 0;
    float valQ = 0;
    bool vediQ = false;
    double raceBestLap = 0;
    int32_t raceBestLapSlot = 0;
    QString descriz;
    QString gruppo;
    int32_t laps = 0;
    int32_t lapsOnTime = 0;
    int32_t gDurata = 0;
    int32_t tDurata = 0; // milliseconds
    QString note;
    double tMinimo = 0;
    double tMin = 0;
    double tMax = 0;
    double tWup = 0;
    QString idBatt; // empty = no race loaded
    int32_t entryCount = 0;
    bool inCorso = false;
    bool inAttesa = false;
    bool fineGara = false;
    bool redPause = false;
    double oraInizio = 0;
    double oraFine = 0;
    int32_t currentFlag = 0;
    int32_t nMedia = 0;
    int64_t armUs = 0;
    int64_t startUs = 0;
    int64_t firstStartUs = 0;
    int64_t manualFlagUs = 0;
    int32_t finishRowProg = 0;
    int32_t timeLapsRowProg = 0;
    bool noDecoder = false;
    int32_t yellowOrder = 0;
    int32_t yellowLapMax = 0;
    bool warmupOn = false;
    int32_t restaWup = 0;
    uint32_t startTick = 0;
    int32_t tkTempo = 0;
    int32_t tDurataDrv = 0; // milliseconds
    uint32_t clockTick = 0;
    uint32_t pauseTick = 0;
    int32_t pausedMs = 0;
    uint32_t darkTick = 0;
    QString nomePrima1;
    QString nomePrima2;
    bool startDetector = false;
    QString campoQ;

    bool has(kvl::HeatOption o) const { return (opzioni & o) != 0; }
    bool operator==(const type_garaHead&) const = default;
};

struct type_gara : type_garaHead {
    std::array<type_pilota, kMaxEntries> entries{};
};

struct TSetup {
    int32_t language = 0;
    int32_t hideDecoder = 0;
    int32_t hideFC = 0;
    int32_t maxSpeedBox1 = 0;
    int32_t maxSpeedBox2 = 0;
    bool flAutoCambioE = false;
    QString dbServer;
    bool abDBServer = false;
    QString addrTime;
    bool flDNxFondo = false;
    std::array<float, 14> stdista{};
    std::array<QString, 4> textUser;
    int32_t hits1 = 0, hits2 = 0, strength1 = 0, strength2 = 0;
    std::array<QString, kLoopFunctions> ant;
    int32_t sectorCount = 0;
    QString prnLinea;
    QString IOaddr;
    QString IOdefine;
    int32_t IOprot = 0;
    int32_t ComVero = 0;
    int32_t txVero = 0;
    int32_t ComScan = 0;
    bool txScan = false;
    int32_t idVero = 0;
    int32_t tipoTransp = 0;
    int32_t startDeco = 0;
    int32_t startFC = 0;
    int32_t startIT = 0;
};

struct TImpena {
    bool active = false;
    QString testo;
    double tempo = 0;
    int32_t giri = 0;
};

// The process-wide records of the timing program. One instance lives as long as the program; tests
// make their own.
struct RaceRecords {
    type_gara gara;
    TSetup setup;
    std::array<TImpena, 2> impena;
    bool reloadRecalc = false;
    bool wetRace = false;
};

// The race clock value published as "tkresta": time left in a time race, else the elapsed time.
// A race that is armed but not started has elapsed nothing (its start tick is still 0).
int64_t RaceClockRestaMs(const type_gara& g, uint32_t nowTick, bool elapsedFromFirstStart);

} // namespace kvltime
