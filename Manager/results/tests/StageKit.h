#pragma once

// A stage race written straight into a race database: stage heats of type 4 with the summary heat
// "result", competitors with transponders, and the passings of the remote posts as the station
// server stores them (toSend set). For the race view's tests, its benchmarks and tools/stagesim.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kvlmanager::stagekit {

// Microseconds since 1970-01-01 of a time of day on 2026-12-18.
qint64 UsAt(int h, int m, int s, int us = 0);

// A passing as a post reports it.
struct Passing {
    QString idBatt;
    int idNome = 0;
    int transp = 0;
    int tipo = 0; // LoopType
    int settore = 0;
    qint64 usRx = 0;
    bool manu = false;
};
// Stores it with toSend set; returns its idx.
QString Insert(const QSqlDatabase& db, const Passing& p);

// A heat of type 4 starting at `oraInizio` (ISO text; empty: none).
QString StageHeat(const QSqlDatabase& db, const QString& descriz, const QString& oraInizio = {});
int Competitor(const QSqlDatabase& db, const QString& cognome, const QString& nome,
               const QString& numGara, int transp);

struct Event {
    QString summary;
    QStringList stages;
    QList<int> competitors;
    QList<int> transponders;
    int sectors = 0;
};
// `stages` stage heats of `sectors` sectors each, the summary heat and `competitors` competitors
// with transponders 1001, 1002, ...
Event WriteEvent(const QSqlDatabase& db, int competitors, int stages, int sectors);

// Every passing of the event in time order: per stage and sector, each competitor passes the
// start, the intermediate and the finish, a minute apart from the one before, with stage times of
// a few minutes that differ per competitor. The first start is at 08:00.
QList<Passing> Plan(const Event& event);

} // namespace kvlmanager::stagekit
