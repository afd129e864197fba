#pragma once

// Replays a race through the lap engine: prepares a heat with competitors and transponders in a
// race database, loads and arms it, feeds passings ("decoder input transponder usRx") and flag
// commands, and reports the resulting giri rows and standings. Used by the tests and by the
// replay tool.

#include "Time/engine/PassingIntake.h"
#include "Time/engine/RaceState.h"
#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace kvltime {

struct HeatSpec {
    QString descriz = QStringLiteral("Replay heat");
    int tipoG = kvl::htFinal;
    kvl::HeatOptions opzioni = kvl::hoGridStart; // decoded form
    int gDurata = 0;
    int64_t tDurataMs = 0;
    int64_t tDurataDrvMs = 0;
    int64_t tMinimoMs = 0;
    int64_t tMinMs = 0;
    int64_t tMaxMs = 0;
    int nMedia = 0;
};

class RaceReplay {
public:
    // `db` must hold the race database's tables.
    explicit RaceReplay(QSqlDatabase db);
    ~RaceReplay();

    // Competitor with its transponders (the first is the main one); returns its id.
    int AddCompetitor(const QString& cognome, const QString& nome, const QString& numGara,
                      const QList<int>& transponders, bool flTeam = false,
                      const QString& team = QString());
    // A heat with these competitors in grid order; returns its id.
    QString PrepareHeat(const HeatSpec& spec, const QList<int>& competitors);
    // Reads the heat into the race state and arms it at decoder time `armUs`.
    bool Load(const QString& idBatt, int64_t armUs);

    // A flag as the race director gives it: a green flag starts an armed race; the red flag with
    // pause stops the race clock (in a time race) until the next flag.
    void Flag(int kind, int64_t us);
    // One decoder passing through the intake.
    void Passing(int decoder, int input, int transponder, int64_t us);

    // One line of a replay file: "decoder input transponder usRx", "flag KIND usRx",
    // "arm usRx", a comment from "#" or an empty line. False with the reason in `error`.
    bool FeedLine(const QString& line, QString* error);
    // A whole file, line by line; stops at the first bad line ("line N: reason").
    bool FeedFile(const QString& path, QString* error);

    QString GiriReport() const;
    QString StandingsReport();

    RaceRecords& records() { return *records_; }
    TDataB& dataB() { return *dataB_; }
    TDM_gara& engine() { return *engine_; }
    PassingIntake& intake() { return *intake_; }

    static constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
    static constexpr int kMaxLineChars = 200;

private:
    QSqlDatabase db_;
    std::unique_ptr<RaceRecords> records_;
    std::unique_ptr<TDataB> dataB_;
    std::unique_ptr<TDM_gara> engine_;
    std::unique_ptr<PassingIntake> intake_;
    int progDeco_ = 0;
    int64_t pauseUs_ = 0;
};

} // namespace kvltime
