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

#include <functional>
#include <memory>

namespace kvltime {

// What a replay file held, line by line.
struct LineCounts {
    int passings = 0; // fed to the intake
    int refused = 0;  // passings of an input that serves no loop function or that wrote no row,
                      // flags that changed nothing
    int flags = 0;
    int arms = 0;
    int blank = 0; // empty lines and comments
};

struct HeatParams {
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
    explicit RaceReplay(const QSqlDatabase& db);
    ~RaceReplay();

    // Competitor with its transponders (the first is the main one); returns its id.
    int AddCompetitor(const QString& cognome, const QString& nome, const QString& numGara,
                      const QList<int>& transponders, bool flTeam = false,
                      const QString& team = QString());
    // A heat with these competitors in grid order; returns its id.
    QString PrepareHeat(const HeatParams& spec, const QList<int>& competitors);
    // Reads the settings and the loop assignments as the timing program does, then the heat into
    // the race state, and arms it at decoder time `armUs`.
    bool Load(const QString& idBatt, int64_t armUs);
    // Commits every `n` passings together instead of each alone (0 or 1: each alone, as the
    // timing program does): for a file of passings that is durable already.
    void setBatch(int n) { batch_ = n > 1 ? n : 0; }

    // A flag as the race director gives it: a green flag starts an armed race; the red flag with
    // pause stops the race clock (in a time race) until the next flag.
    // False when the flag changes nothing in the race's state (a warm-up of an armed race, a
    // flag before the start).
    bool Flag(int kind, int64_t us);
    // One decoder passing through the intake.
    void Passing(int decoder, int input, int transponder, int64_t us);

    // One line of a replay file: "decoder input transponder usRx", "flag KIND usRx",
    // "arm usRx", a comment from "#" or an empty line. False with the reason in `error`: a line
    // that is not one of these, or (`refused` set) a passing of a decoder input that serves no
    // loop function, which is not fed.
    bool FeedLine(const QString& line, QString* error, bool* refused = nullptr);
    // A whole file, line by line; stops at the first bad line ("line N: reason"). Refused
    // passings are told to `refusedLine` ("line N: reason") and the file goes on.
    bool FeedFile(const QString& path, QString* error,
                  const std::function<void(const QString&)>& refusedLine = {});
    // Commits the passings of a batch not committed yet; false with the reason in `error` when
    // this or an earlier batch could not be committed (the race state is then ahead of the
    // database: stop).
    bool Flush(QString* error);
    const LineCounts& counts() const { return counts_; }

    QString GiriReport() const;
    QString StandingsReport();

    RaceRecords& records() { return *records_; }
    TDataB& dataB() { return *dataB_; }
    TDM_gara& engine() { return *engine_; }
    PassingIntake& intake() { return *intake_; }

    static constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
    static constexpr int kMaxLineChars = 200;

private:
    // Whether a passing of that input is of any use: it serves a loop function or is the start
    // detector.
    bool Served(int decoder, int input, int transponder) const;

    QSqlDatabase db_;
    std::unique_ptr<RaceRecords> records_;
    std::unique_ptr<TDataB> dataB_;
    std::unique_ptr<TDM_gara> engine_;
    std::unique_ptr<PassingIntake> intake_;
    int progDeco_ = 0;
    int64_t pauseUs_ = 0;
    int batch_ = 0;
    int inBatch_ = 0; // passings in the open batch
    QString batchError_;
    LineCounts counts_;
};

} // namespace kvltime
