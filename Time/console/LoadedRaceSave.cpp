// Saving the results of the loaded race into gara, with its qualification rule, and ending a
// running race: end time, automatic backup, FINE_GARA.

#include "LoadedRace.h"

#include "ConsoleCore.h"

#include "Time/console/control/QualifyingRule.h"
#include "Time/console/control/RaceCommandBodies.h"

#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"
#include "Time/link/TDataNet.h"

#include "Common/db/Script.h"
#include "Common/db/Session.h"
#include "Common/util/Error.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace kvltime {

using namespace kvl;

namespace {

const QString kBackupStore = QStringLiteral("bkauto");

} // namespace

// Works out who qualified from the standings in memory, rewrites the race's gara rows in one
// transaction and, when the race was still running, closes it with an end time and a backup.
// Calling it with inCorso set therefore ends the race; CorrectTotals calls it with inCorso false,
// so a correction does not. Without a loaded race it does nothing.
void LoadedRace::SaveResults() {
    auto& g = r_.gara;
    if (g.idBatt.isEmpty())
        return;
    BusyCursor busy(core_.prompts());
    // Read once up front, since inCorso is cleared further down; it sits outside the try block so
    // that the error branch can use it too.
    const bool running = g.inCorso;
    const QSqlDatabase db = dataB_.database();
    try {
        std::vector<QualifyingEntry> entries;
        // Unused slots are pushed as well, so the index in the rule's result equals the slot
        // number. The insert loop below skips unused slots but still reads notQualified[i] by
        // slot.
        for (int i = 0; i < kMaxEntries; ++i) {
            const auto& e = g.entries[i];
            QualifyingEntry q;
            q.idNome = e.idNome;
            q.position = e.position;
            q.laps = engine_.EntryTotalLaps(i);
            q.bestLap = e.bestLap;
            q.bestAverage = e.bestAverage;
            q.fieldValue = e.campoQValue;
            entries.push_back(q);
        }
        QualifyingRule rule;
        rule.tipoQ = g.tipoQ;
        rule.valQ = g.valQ;
        rule.vediQ = g.vediQ;
        rule.byField = !g.campoQ.isEmpty();
        rule.byBestLap = g.has(hoOrderByBestLap);
        rule.byAverage = g.has(hoOrderByAverage);
        const QualifyingResult result = ApplyQualifyingRule(rule, entries);

        // The results are replaced whole, or the old ones stay.
        kvl::Transaction t(db);
        // Clears the mark on whichever races carry it, not just on this one; being inside the
        // transaction, it is undone together with the rows when a later insert fails.
        kvl::Exec(db, QStringLiteral("UPDATE batt SET inUso = FALSE WHERE inUso <> FALSE"));
        // Deleting first means an entry that has since left the race keeps no stale row, and rows
        // written earlier by the event status command cannot collide with the inserts.
        kvl::Exec(db, QStringLiteral("DELETE FROM gara WHERE idBatt = :idBatt"),
                  {{QStringLiteral("idBatt"), g.idBatt}});
        // Free practice, practice and qualifying store 0 for DNS and DNF even when the entry has
        // the flag; the other race types store the flag as it stands.
        const bool countsDn =
            g.tipoG != htFreePractice && g.tipoG != htPractice && g.tipoG != htQualifying;
        QSqlQuery ins(db);
        if (!ins.prepare(QStringLiteral(
                "INSERT INTO gara (idBatt, idNome, posiz, giri, tempo, meglio, nMeglio, veloce, "
                "nVeloce, mediaO, media, gap, primo, flDNQ, flDSQ, flDNS, flDNF) VALUES (:idBatt, "
                ":idNome, :posiz, :giri, :tempo, :meglio, :nMeglio, :veloce, :nVeloce, :media, "
                ":media2, :gap, :primo, :flDNQ, :flDSQ, :flDNS, :flDNF)")))
            throw kvl::Error(QStringLiteral("Q_salvaDati: %1").arg(ins.lastError().text()));
        for (int i = 0; i < kMaxEntries; ++i) {
            const auto& e = g.entries[i];
            if (!e.used())
                continue;
            ins.bindValue(QStringLiteral(":idBatt"), g.idBatt);
            ins.bindValue(QStringLiteral(":idNome"), e.idNome);
            ins.bindValue(QStringLiteral(":posiz"), e.position);
            ins.bindValue(QStringLiteral(":giri"), engine_.EntryTotalLaps(i));
            ins.bindValue(QStringLiteral(":tempo"), engine_.EntryRaceTime(i));
            ins.bindValue(QStringLiteral(":meglio"), e.bestLap);
            ins.bindValue(QStringLiteral(":nMeglio"), e.bestLapNo);
            ins.bindValue(QStringLiteral(":veloce"), double(e.topSpeed));
            ins.bindValue(QStringLiteral(":nVeloce"), e.topSpeedLap);
            // The placeholder names do not follow the columns here: :media fills mediaO and
            // :media2 fills media, both with the same average.
            ins.bindValue(QStringLiteral(":media"), e.bestAverage);
            ins.bindValue(QStringLiteral(":media2"), e.bestAverage);
            ins.bindValue(QStringLiteral(":gap"), e.gapPrev);
            ins.bindValue(QStringLiteral(":primo"), e.gapLeader);
            ins.bindValue(QStringLiteral(":flDNQ"), result.notQualified[i] ? 1 : 0);
            ins.bindValue(QStringLiteral(":flDSQ"), e.flDSQ ? 1 : 0);
            ins.bindValue(QStringLiteral(":flDNS"), countsDn && e.dns ? 1 : 0);
            ins.bindValue(QStringLiteral(":flDNF"), countsDn && e.dnf ? 1 : 0);
            if (!ins.exec())
                throw kvl::Error(QStringLiteral("Q_salvaDati: %1").arg(ins.lastError().text()));
        }
        kvl::Exec(
            db, QStringLiteral("UPDATE batt SET descQ = :descQ WHERE idBatt = :idBatt"),
            {{QStringLiteral("descQ"), result.description}, {QStringLiteral("idBatt"), g.idBatt}});
        // From here on the results are kept: an error while the race is being closed is reported,
        // but it no longer takes back the rows or the qualification text.
        t.commit();

        if (running) {
            g.fineGara = true;
            g.inCorso = false;
            kvl::Exec(db, QStringLiteral("UPDATE batt SET oraFine = :now WHERE idBatt = :idBatt"),
                      {{QStringLiteral("now"), ToStoredTimestamp(QDateTime::currentDateTime())},
                       {QStringLiteral("idBatt"), g.idBatt}});
            // S_backupAuto: named by the engine's clock, which a remote session's server keeps.
            QString stamp =
                kvl::Value(db, QStringLiteral("SELECT strftime('%Y-%m-%dT%H:%M:%S', 'now', "
                                              "'localtime')"))
                    .toString();
            // Windows file names cannot hold colons, so a time of 14:30:05 goes into the backup
            // name as 14-30-05.
            stamp.replace(QLatin1Char(':'), QLatin1Char('-'));
            // A second-loop role is told of the end in place of the backup made here. With neither
            // a role nor a session the throw goes to the handler below, after the results were
            // committed.
            if (core_.secondLoopRole())
                core_.secondLoopRole()->RaceEnded();
            else if (!core_.session())
                throw kvl::Error(QStringLiteral("no database session for the automatic backup"));
            else
                core_.session()->backupDatabase(kBackupStore, QStringLiteral("a_") + stamp,
                                                g.descriz);
            if (core_.net())
                core_.net()->SendRaceEnd();
        }
        if (core_.net())
            core_.net()->SendNewLaps(-1, false, 0);
    } catch (const kvl::Error& e) {
        // An error before the commit skips the block that ends the race, so the flags are set here
        // as well: a running race counts as finished even when its results could not be written.
        if (running) {
            g.fineGara = true;
            g.inCorso = false;
        }
        core_.ReportError(qtTrId("time.IDS_errore") + QLatin1Char('\n') + e.message());
    }
}

} // namespace kvltime
