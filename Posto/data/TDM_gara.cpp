/*
 * Turns passings into numbered rows of posto for the loaded heat and corrects those rows later.
 * ProcessPassing finds the competitor, counts his lap, tests the gap to his previous passing, and
 * stores the row through AppendPassing. What it does depends on the flags in `gara`: waiting
 * stores uncounted rows, running counts laps, and with both off nothing is stored. The correction
 * statements keep prog without gaps when they insert or delete, and mark the rows they change with
 * toSend so that the station gets them again.
 */
#include "TDM_gara.h"

#include "TDataB.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"

#include <QDir>
#include <QFile>
#include <QtDebug>

#include <cmath>

namespace kvlposto {

using kvl::decoders::TDatiDecoder;

namespace {

QString key(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace

TDM_gara::TDM_gara(TDataB& dataB) : dataB_(dataB) {}

QSqlDatabase TDM_gara::db() {
    return dataB_.database();
}

// Puts a loaded heat back to waiting, where passings are still stored but with lap 0 and as
// invalid, until StartRace switches to counting.
void TDM_gara::StopRace() {
    if (gara.heatId.isEmpty())
        return;
    gara.greenState = -1;
    gara.startTick = 0;
    gara.running = false;
    gara.waiting = true;
}

bool TDM_gara::StartRace() {
    if (gara.heatId.isEmpty())
        return false;
    gara.startTick = TDataB::TickCount();
    gara.running = true;
    gara.waiting = false;
    return true;
}

// heatId is kept, so StartRace or StopRace can take the same heat up again.
void TDM_gara::CloseRace() {
    gara.running = false;
    gara.waiting = false;
}

void TDM_gara::AppendPassing(const TDatiDecoder& r, int idNome, int transp, int giro, bool invalid,
                             bool manual) {
    const QSqlDatabase d = db();
    // The row and its prog together: a passing is never stored without its place in the heat.
    kvl::Transaction tx(d);
    // `tipo` and `settore` are the post's settings at the moment of storing; a later change of
    // settings does not touch the row unless Q_cambioSetup rewrites it.
    const QVariantMap v{
        {key("idBatt"), gara.heatId},
        {key("idNome"), idNome},
        {key("transp"), transp},
        {key("tipo"), dataB_.tipoPosto},
        {key("settore"), dataB_.settore},
        {key("giro"), giro},
        {key("usRx"), qint64(r.usRx)},
        {key("invalid"), invalid},
        {key("manu"), manual},
        {key("hits"), r.hits},
        {key("strength"), r.strength},
        {key("volt"), double(r.volt)},
        {key("temp"), qRound(r.temp)},
        {key("batLow"), r.batLow},
    };
    // The place is worked out inside the INSERT itself: a heat without rows gives 0 + 1 = 1, one
    // whose highest prog is 7 gives 8.
    kvl::Exec(d,
              QStringLiteral(
                  "INSERT INTO posto (prog, idBatt, idNome, transp, tipo, settore, giro, usRx, "
                  "invalid, manu, hits, strength, volt, temp, batLow) VALUES ((SELECT "
                  "coalesce(max(prog), 0) + 1 FROM posto WHERE idBatt = :idBatt), :idBatt, "
                  ":idNome, :transp, :tipo, :settore, :giro, :usRx, :invalid, :manu, :hits, "
                  ":strength, :volt, :temp, :batLow)"),
              v);
    tx.commit();
}

// Does not throw kvl::Error to its caller. A default result, with competitor -1, means that there
// is nothing to announce; the row may still have been stored, as for a photocell or a waiting
// heat.
PassingResult TDM_gara::ProcessPassing(const TDatiDecoder& r, bool manual) {
    PassingResult result;
    if ((!gara.running && !gara.waiting) || gara.heatId.isEmpty())
        return result;
    try {
        // Transponders 1 and 2 are photocells: their rows carry no competitor and no lap, are
        // invalid, and number 2 sets the manu column. Manual passings skip this branch because
        // their transp holds a competitor's idx, where 1 and 2 are ordinary values.
        if (IsPhotocell(r.transp) && !manual) {
            AppendPassing(r, 0, r.transp, 0, true, r.transp == 2);
            return result;
        }
        int competitor = 0;
        int transp = r.transp;
        const QSqlDatabase d = db();
        if (manual) {
            competitor = r.transp;
            transp = 0;
        } else {
            // A transponder linked to several competitors goes to the link with the lowest prog,
            // then the lowest rowid. One without a link gives competitor 0, and its laps are then
            // counted by transponder.
            const QVariant id = kvl::Value(
                d,
                QStringLiteral("SELECT lt.idNome FROM linkTransp lt LEFT JOIN nomi n ON n.idx = "
                               "lt.idNome WHERE lt.transp = :transp ORDER BY lt.prog, lt.rowid "
                               "LIMIT 1"),
                {{key("transp"), transp}});
            competitor = id.isValid() ? id.toInt() : 0;
        }
        // Before the start the passing is kept with lap 0 and invalid, so the lap count below,
        // which reads valid rows only, ignores it once the race runs.
        if (gara.waiting) {
            AppendPassing(r, competitor, transp, 0, true, false);
            return result;
        }

        // Laps count over the valid rows of the competitor (all his transponders), or of the
        // transponder when it belongs to nobody.
        const QString who =
            competitor >= 1 ? QStringLiteral("idNome = :who") : QStringLiteral("transp = :who");
        // The value bound here must follow the same test as the column chosen in `who`, or a
        // transponder number would be compared with competitor idxs.
        const QVariantMap whoValues{{key("idBatt"), gara.heatId},
                                    {key("who"), competitor >= 1 ? competitor : transp}};
        const QVariant maxLap = kvl::Value(
            d,
            QStringLiteral("SELECT max(giro) FROM posto WHERE idBatt = :idBatt AND %1 AND "
                           "invalid = FALSE")
                .arg(who),
            whoValues);
        // Without a valid row the lap is 1; with valid laps 1 to 3 it is 4. If that passing then
        // proves too early, it is stored as an invalid lap 4, and the next valid one gets 4 again.
        const int lap = (maxLap.isNull() ? 0 : maxLap.toInt()) + 1;
        bool invalid = false;
        if (lap > 1) {
            // The earliest valid lap-1 passing starts the competitor's race.
            const QVariant first = kvl::Value(
                d,
                QStringLiteral("SELECT usRx FROM posto WHERE idBatt = :idBatt AND %1 AND giro = 1 "
                               "AND invalid = FALSE ORDER BY usRx LIMIT 1")
                    .arg(who),
                whoValues);
            // With the lap-1 passing at 10,000,000 us and this one at 75,500,000 us, the elapsed
            // time is 65,500,000 us. On lap 1 it stays 0.
            result.elapsedUs = qint64(r.usRx) - (first.isNull() ? 0 : first.toLongLong());
        }
        // The previous passing, of any heat: the competitor's newest row, else the transponder's;
        // a transponder 0 or a photocell has no previous passing of its own.
        QVariant previous;
        // These queries do not filter on `invalid`, so the gap is measured from the newest stored
        // passing, counted or not.
        if (competitor > 0)
            previous = kvl::Value(d,
                                  QStringLiteral("SELECT usRx FROM posto WHERE idNome = :c "
                                                 "ORDER BY usRx DESC LIMIT 1"),
                                  {{key("c"), competitor}});
        else if (transp != 0 && !IsPhotocell(transp))
            previous = kvl::Value(d,
                                  QStringLiteral("SELECT usRx FROM posto WHERE transp = :t "
                                                 "ORDER BY usRx DESC LIMIT 1"),
                                  {{key("t"), transp}});
        if (previous.isValid()) {
            // Microseconds become whole milliseconds with the rest cut off: a gap of 19,999,999 us
            // counts as 19,999 ms.
            const qint64 gapMs = (qint64(r.usRx) - previous.toLongLong()) / 1000;
            // minimumLap is a fraction of a day and a day has 86,400,000 ms, so 20 s, stored as
            // 20/86400, gives 20,000 ms. Rounding matters because such a fraction is not exact in
            // binary, and cutting it off could lose a millisecond. A gap equal to the minimum is
            // valid.
            const qint64 minimumMs = std::llround(gara.minimumLap * 86400000.0);
            if (gapMs < minimumMs)
                invalid = true;
        }
        // An early passing is stored too, marked invalid, so Q_invalida can turn it into a counted
        // one later.
        AppendPassing(r, competitor, transp, lap, invalid, false);
        // May be 0 for a transponder that belongs to nobody, which differs from the default -1.
        result.competitor = competitor;
        result.valid = !invalid;
        return result;
    } catch (const kvl::Error& e) {
        // The failure goes to the error log first and then to the alert, if one is set. A fresh
        // result is returned, so a half-filled one with an elapsed time never reaches the caller.
        dataB_.WriteErrorLog(kErrPassing, e.message());
        if (alert_)
            alert_(QStringLiteral("Passing not stored (transponder %1): %2")
                       .arg(r.transp)
                       .arg(e.message()));
        return PassingResult{};
    }
}

void TDM_gara::Q_modNota(const QString& idx, const QString& nota) {
    kvl::Exec(db(), QStringLiteral("UPDATE posto SET nota = :nota, toSend = TRUE WHERE idx = :idx"),
              {{key("idx"), idx}, {key("nota"), nota}});
}

std::optional<qint64> TDM_gara::Q_findNextUp(const QString& idBatt, int prog) {
    // Takes the nearest row at or after `prog`, so it also finds one when that exact place is
    // empty.
    const QVariant v = kvl::Value(db(),
                                  QStringLiteral("SELECT usRx FROM posto WHERE idBatt = :idBatt "
                                                 "AND prog >= :prog ORDER BY prog LIMIT 1"),
                                  {{key("idBatt"), idBatt}, {key("prog"), prog}});
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

int TDM_gara::Q_linkTransp(int idNome) {
    const QVariant v = kvl::Value(db(),
                                  QStringLiteral("SELECT transp FROM linkTransp WHERE idNome = "
                                                 ":idnome ORDER BY prog, rowid LIMIT 1"),
                                  {{key("idnome"), idNome}});
    return v.isValid() ? v.toInt() : 0;
}

QString TDM_gara::S_insGiroMan(const QString& idBatt, int prog, int tipo, qint64 usRx, int idNome,
                               int transp) {
    // Built once, at the first call, and shared by later ones. The lambda captures nothing: each
    // run gets its values through the script's inputs.
    static const kvl::Script script(QStringLiteral("S_insGiroMan"), [](kvl::ScriptRun& s) {
        // The moved rows changed their place in the heat: the station must hear it.
        s.exec(QStringLiteral("UPDATE posto SET prog = prog + 1, toSend = TRUE WHERE idBatt = "
                              ":PidBatt AND prog >= :Pprog"),
               s.inputs());
        // The key is made before the INSERT so that the same value can be stored and handed back
        // to the caller. The rows were moved first to free the place: inserting at 2 among 1, 2, 3
        // turns them into 1, 3, 4, and the new row takes 2.
        const QVariant idx = s.value(QStringLiteral("SELECT CURRENT_GUID()"));
        QVariantMap v = s.inputs();
        v.insert(key("idx"), idx);
        v.insert(key("settore"), s.in(key("Psettore")));
        s.exec(QStringLiteral("INSERT INTO posto (idx, prog, idBatt, tipo, settore, usRx, idNome, "
                              "transp, giro, manu, toSend) VALUES (:idx, :Pprog, :PidBatt, "
                              ":Ptipo, :settore, :PusRx, :Pidnome, :Ptransp, 1, TRUE, TRUE)"),
               v);
        s.setOut(key("idx"), idx);
    });
    return script
        .run(db(), {{key("PidBatt"), idBatt},
                    {key("Pprog"), prog},
                    {key("Ptipo"), tipo},
                    {key("Psettore"), dataB_.settore},
                    {key("PusRx"), usRx},
                    {key("Pidnome"), idNome},
                    {key("Ptransp"), transp}})
        .value(key("idx"))
        .toString();
}

void TDM_gara::Q_invalida(const QString& idx) {
    // Flips the flag only: the row keeps its giro, and the competitor's other laps are not
    // renumbered here.
    kvl::Exec(db(),
              QStringLiteral("UPDATE posto SET invalid = NOT invalid, toSend = TRUE WHERE idx = "
                             ":idx"),
              {{key("idx"), idx}});
}

void TDM_gara::S_delGiroMan(const QString& idBatt, int prog) {
    // The order matters: the idx must be copied to postoDel while the row still exists, and the
    // places close up after it has gone. Deleting 2 among 1, 2, 3, 4 turns 3 and 4 into 2 and 3.
    // OR IGNORE lets an idx already listed there pass without an error.
    static const kvl::Script script(QStringLiteral("S_delGiroMan"), [](kvl::ScriptRun& s) {
        // The station keeps what it was sent until it hears of the deletion.
        s.exec(QStringLiteral("INSERT OR IGNORE INTO postoDel (idx) SELECT idx FROM posto WHERE "
                              "idBatt = :PidBatt AND prog = :Pprog"),
               s.inputs());
        s.exec(QStringLiteral("DELETE FROM posto WHERE idBatt = :PidBatt AND prog = :Pprog"),
               s.inputs());
        s.exec(QStringLiteral("UPDATE posto SET prog = prog - 1, toSend = TRUE WHERE idBatt = "
                              ":PidBatt AND prog > :Pprog"),
               s.inputs());
    });
    script.run(db(), {{key("PidBatt"), idBatt}, {key("Pprog"), prog}});
}

QString TDM_gara::RxLogText(const QTime& now, const TDatiDecoder& r) {
    // Fixed widths keep the columns aligned. The first time is the PC's clock; the second is the
    // time of day held in the record.
    return QString::asprintf("(%s) %8d, %02d:%02d:%02d.%03d, %3d/%3d, %d\r\n",
                             now.toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1().constData(),
                             r.transp, r.hour, r.minute, r.second, r.milli, r.hits, r.strength,
                             r.progDeco);
}

QString TDM_gara::RxLogFile(int decoder, const QDate& day) const {
    return QDir(dataB_.logFolder)
        .filePath(QStringLiteral("rx%1_%2.txt")
                      .arg(decoder)
                      .arg(day.toString(QStringLiteral("ddMMyyyy"))));
}

void TDM_gara::LogRx(const TDatiDecoder& r) {
    if (!dataB_.abLogRx)
        return;
    // One reading of the clock serves both the file name and the entry, so an entry made around
    // midnight lands in the file of its own day.
    const QDateTime now = QDateTime::currentDateTime();
    QFile f(RxLogFile(r.nDeco, now.date()));
    // Written as a line: each entry is followed by an empty line, as the logs always were.
    const QByteArray entry = (RxLogText(now.time(), r) + QStringLiteral("\r\n")).toLatin1();
    // Opened without the Text flag, since the entry already carries its own \r\n line ends. A
    // failed write only gives a warning; it does not disturb the caller.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(entry) != entry.size())
        qWarning().noquote() << "KVLPosto: receiver log not written:" << f.errorString();
}

} // namespace kvlposto
