#pragma once

// The post's race data: the loaded heat (`type_gara`) and the intake that turns each passing of
// decoder 1 (or a race number typed in) into one row of `posto`, with its lap, its validity and
// the heat's next `prog`, and the raw receiver log.

#include "Decoders/TDatiDecoder.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

namespace kvlposto {

class TDataB;

struct type_gara {
    quint8 options = 0;
    QString description;
    QString note;
    QString heatId; // empty: no heat loaded
    bool running = false;
    bool waiting = false;
    QDateTime start;
    QDateTime end;
    double minimumLap = 0; // day fraction
    int greenState = 0;
    quint32 startTick = 0;
};

// What the intake gives back: the competitor to announce (-1 nothing) and the time since his lap-1
// passing.
struct PassingResult {
    int competitor = -1;
    qint64 elapsedUs = 0;
    bool valid = false; // a counted passing (lap above 0, not invalid)
};

class TDM_gara {
public:
    // Called when a passing could not be stored (after the error log has it).
    using Alert = std::function<void(const QString& text)>;

    explicit TDM_gara(TDataB& dataB);

    void SetAlert(Alert alert) { alert_ = std::move(alert); }

    type_gara gara;

    PassingResult ProcessPassing(const kvl::decoders::TDatiDecoder& r, bool manual);
    // One row of posto, with the heat's next prog, in one transaction; throws kvl::Error.
    void AppendPassing(const kvl::decoders::TDatiDecoder& r, int idNome, int transp, int giro,
                       bool invalid, bool manual);
    static bool IsPhotocell(int transp) { return transp == 1 || transp == 2; }

    void StopRace();
    // Returns true when the race started (the caller posts the ignored 1025).
    bool StartRace();
    // Both flags off: nothing is stored; the heat stays loaded.
    void CloseRace();

    void LogRx(const kvl::decoders::TDatiDecoder& r);
    static QString RxLogText(const QTime& now, const kvl::decoders::TDatiDecoder& r);
    QString RxLogFile(int decoder, const QDate& day) const;

    // The post's database (throws kvl::Error when it is not open).
    QSqlDatabase database() { return db(); }

    // ---- statements of the passing commands; each throws kvl::Error ----
    // Q_modNota: a passing's note, to be sent.
    void Q_modNota(const QString& idx, const QString& nota);
    // Q_findNextUp: usRx of the first passing of the heat from `prog` on; nullopt without one.
    std::optional<qint64> Q_findNextUp(const QString& idBatt, int prog);
    // Q_linkTransp: the competitor's first transponder, 0 without one.
    int Q_linkTransp(int idNome);
    // S_insGiroMan: a valid manual lap-1 passing at `prog`, the later ones moved down a place;
    // every moved row is to be sent again. The new row's idx.
    QString S_insGiroMan(const QString& idBatt, int prog, int tipo, qint64 usRx, int idNome,
                         int transp);
    // Q_invalida: a passing's validity flipped, to be sent.
    void Q_invalida(const QString& idx);
    // S_delGiroMan: the passing at `prog` deleted and recorded for the station (postoDel), the
    // later ones moved up a place and to be sent again; all or nothing.
    void S_delGiroMan(const QString& idBatt, int prog);

private:
    QSqlDatabase db();

    TDataB& dataB_;
    Alert alert_;
};

} // namespace kvlposto
