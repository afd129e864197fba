/*
 * Gives each engine test a database, a RaceReplay on it and a tick count the test sets itself. A
 * test usually calls Race to add competitors and to prepare, load and arm a heat, then Green and
 * Pass to feed flags and passings in decoder microseconds. Results are read in two places: the
 * live records in memory through rec, g and slotOf, and the stored rows through Rows, LapRows and
 * Count. Decoder time and the PC tick are separate clocks, so moving one does not move the other.
 */
#pragma once

// A race database in the test's own folder, a replay on it, and a PC clock the test moves.

#include "Time/replay/RaceReplay.h"
#include "Time/replay/ReplayDatabase.h"

#include "Common/util/Paths.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <memory>
#include <vector>

namespace kvltime::test {

constexpr int64_t kSec = 1000000; // decoder microseconds

// One giri row as Rows reads it. The time is kept in days, as stored, and ms() turns it into whole
// milliseconds for exact comparison.
struct Row {
    int prog = 0, tipo = 0, idNome = 0, transp = 0, giro = 0, posiz = 0, idPilotaT = 0;
    double tempo = 0;
    int64_t usRx = 0;
    bool invalid = false, hideFC = false, manu = false, wup = false;
    QString nota;
    int64_t ms() const { return kvl::DaysToMs(tempo); }
};

class EngineFixture : public ::testing::Test {
protected:
    // The tick source is set before the replay is built, so that whatever reads the tick from then
    // on gets the test's clock.
    void SetUp() override {
        kvl::SetTickSource([this] { return tick.load(); });
        base = OpenReplayDatabase();
        db = base.db;
        replay = std::make_unique<RaceReplay>(db);
    }
    // The replay goes first because it works on the database, then both QSqlDatabase handles, and
    // the session last, when the fixture holds no handle on its connection. The tick source
    // captures this fixture and must be cleared before the fixture is destroyed.
    void TearDown() override {
        replay.reset();
        db = QSqlDatabase();
        base.db = QSqlDatabase();
        base.session.reset();
        kvl::SetTickSource({});
    }

    RaceRecords& rec() { return replay->records(); }
    type_gara& g() { return replay->records().gara; }
    TDM_gara& m() { return replay->engine(); }
    // The index is used untested, so the competitor must be in the loaded heat. The result refers
    // to the live slot and shows later changes.
    type_pilota& slotOf(int idNome) { return g().entries[m().FindEntry(idNome)]; }

    // Competitors 1..n with transponders 101..100+n in a heat of that spec, loaded and armed at 0.
    QList<int> Race(const HeatParams& spec, int n) {
        QList<int> transponders;
        for (int i = 0; i < n; ++i)
            transponders << 101 + i;
        return Race(spec, transponders, 0);
    }
    // Competitors 1..n with these transponders, one each, in a heat of that spec, loaded and
    // armed at decoder time `armUs`.
    QList<int> Race(const HeatParams& spec, const QList<int>& transponders, int64_t armUs) {
        QList<int> ids;
        for (int i = 0; i < transponders.size(); ++i)
            ids << replay->AddCompetitor(QStringLiteral("Driver"), QString::number(i + 1),
                                         QString::number(i + 1), {transponders[i]});
        heat = replay->PrepareHeat(spec, ids);
        // EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void.
        EXPECT_TRUE(replay->Load(heat, armUs));
        return ids;
    }
    void Green(int64_t us) { replay->Flag(kvl::lkGreenFlag, us); }
    // The default is the first input of decoder 1; decoder 0 stands for the keyboard.
    void Pass(int transp, int64_t us, int decoder = 1, int input = 0) {
        replay->Passing(decoder, input, transp, us);
    }
    // Calls the engine directly, past the intake, for the sake of its return code: tests expect -1
    // with no race and -2 for a passing before the lap start.
    int ProcessLine(int transp, int64_t us, bool pitLap = false) {
        TDatiDecoder p;
        p.nDeco = 1;
        p.transp = transp;
        p.usRx = uint64_t(us);
        return m().ProcessPassing(p, pitLap, false);
    }

    // Rows of the loaded heat only, in the order of prog. The condition is pasted into the SQL as
    // it stands and joined with AND, so one containing OR needs its own brackets.
    std::vector<Row> Rows(const QString& where = QString()) {
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("SELECT prog, tipo, idNome, transp, giro, posiz, idPilotaT, tempo, "
                           "usRx, invalid, hideFC, manu, wup, nota FROM giri WHERE idBatt = "
                           ":b %1 ORDER BY prog")
                .arg(where.isEmpty() ? QString() : QStringLiteral("AND ") + where));
        q.bindValue(QStringLiteral(":b"), g().idBatt);
        EXPECT_TRUE(q.exec());
        std::vector<Row> rows;
        while (q.next()) {
            Row r;
            r.prog = q.value(0).toInt();
            r.tipo = q.value(1).toInt();
            r.idNome = q.value(2).toInt();
            r.transp = q.value(3).toInt();
            r.giro = q.value(4).toInt();
            r.posiz = q.value(5).toInt();
            r.idPilotaT = q.value(6).toInt();
            r.tempo = q.value(7).toDouble();
            r.usRx = q.value(8).toLongLong();
            r.invalid = q.value(9).toBool();
            r.hideFC = q.value(10).toBool();
            r.manu = q.value(11).toBool();
            r.wup = q.value(12).toBool();
            r.nota = q.value(13).toString();
            rows.push_back(r);
        }
        return rows;
    }
    // Invalid rows are included, so an index counts cuts and passings under a red flag too.
    std::vector<Row> LapRows(int transp) {
        return Rows(QStringLiteral("transp = %1 AND tipo IN (0, 1)").arg(transp));
    }
    // Gives the first column of the first row, be it a count or another number, and -1 when there
    // is no row. Unlike Rows it adds no heat condition, so rows of earlier heats in the same test
    // are counted.
    int Count(const QString& sql) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // A failed ASSERT leaves only this helper: the test is marked as failed but runs on.
    void Exec(const QString& sql) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    std::atomic<uint32_t> tick{1000}; // read by decoder threads too
    ReplayDatabase base;
    QSqlDatabase db;
    std::unique_ptr<RaceReplay> replay;
    QString heat;
};

// Grid start is the sole option set; tests add others with |= so as to keep it.
inline HeatParams Grid(int laps = 0, int64_t timeMs = 0) {
    HeatParams s;
    s.gDurata = laps;
    s.tDurataMs = timeMs;
    s.opzioni = kvl::hoGridStart;
    return s;
}

// With no grid start, an entry's race opens at its own first crossing, not at the green flag.
inline HeatParams Individual(int laps = 0, int64_t timeMs = 0) {
    HeatParams s = Grid(laps, timeMs);
    s.opzioni = 0;
    return s;
}

} // namespace kvltime::test
