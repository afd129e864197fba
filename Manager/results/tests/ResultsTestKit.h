#pragma once

// Race data for the results engine's tests and benchmarks: competitors, heats, passings, lap and
// correction rows and result rows written straight into a race database, with times in seconds.

#include "Common/util/RaceCodes.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace kvl {
class LocalSession;
}

namespace kvlmanager::test {

inline double Days(double seconds) {
    return seconds / 86400.0;
}
inline double Seconds(double days) {
    return days * 86400.0;
}

// One gara row as the tests look at it; times in seconds.
struct Standing {
    int posiz = 0;
    int giri = 0;
    double tempo = 0;
    double meglio = 0;
    double media = 0;
    double primo = 0;
    double gap = 0;
    double punti = 0;
    bool flDSQ = false, flDNS = false, flDNF = false, flDNQ = false;
    int nPilota = 0;
    QString tempoPrn;
};

class RaceData {
public:
    explicit RaceData(const QSqlDatabase& db) : db_(db) {}

    int Competitor(const QString& cognome, bool escluso = false, const QString& team = QString(),
                   bool flTeam = false);
    QString Heat(const QString& descriz, const QList<int>& grid, kvl::HeatOptions options = 0,
                 int nMedia = 0, int idGruppo = 0);

    // Passings at these decoder times in seconds: lap 0 at the first, then each a lap timed from
    // the one before.
    void Passings(const QString& heat, int idNome, const QList<double>& seconds);
    // Laps of these times in seconds, lap 0 first at `start`.
    void Laps(const QString& heat, int idNome, const QList<double>& lapSeconds, double start = 0);
    // Any giri row (kinds, corrections, flags); times in seconds. Returns its prog.
    int Row(const QString& heat, int idNome, int tipo, int giro, double tempoSeconds = 0,
            qint64 usRx = 0, bool invalidMan = false);
    // A result row as the engine would find it, written whole (times in seconds).
    void Result(const QString& heat, int idNome, const Standing& s);
    void Flags(const QString& heat, int idNome, bool dsq, bool dns = false, bool dnf = false,
               bool dnq = false);

    std::optional<Standing> Read(const QString& heat, int idNome) const;
    Standing Get(const QString& heat, int idNome) const; // fails the test when missing
    // The competitors of the heat by position, then grid order.
    QList<int> Order(const QString& heat) const;
    // giri rows of the heat: (idNome, prog, giro, tempo in seconds), ordered by idNome, prog.
    struct LapRow {
        int idNome;
        int prog;
        int giro;
        double tempo;
    };
    QList<LapRow> LapRows(const QString& heat) const;

    QSqlDatabase db() const { return db_; }

private:
    QSqlDatabase db_;
    QHash<QString, int> prog_;
};

// A race database of its own in a temporary KORVALIN_HOME, for the benchmarks. It lives until the
// program ends (its session must not outlive the application); its folder is removed when the
// application goes.
struct BenchDatabase {
    BenchDatabase();
    QSqlDatabase db() const;

    QTemporaryDir home;
    std::shared_ptr<kvl::LocalSession> local;
    std::unique_ptr<RaceData> data;
};

} // namespace kvlmanager::test
