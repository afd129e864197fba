/*
 * Empties the race tables of the database in one transaction, after making sure that no timing
 * program still holds a heat. ZeroDatabase leads the way: it closes the connection, checks for a
 * loaded heat, runs the script and the caller's extra step, commits, and then reopens the
 * session's connections. Errors of the kvl::Error kind come back as a ResetOutcome instead of
 * being thrown. The check and the script can also be used alone, inside a caller's own
 * transaction.
 */
#include "EventReset.h"

#include "Manager/data/TDataB.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/DbError.h"
#include "Common/db/Script.h"
#include "Common/db/Session.h"
#include "Common/util/Error.h"
#include "Common/util/SingleInstance.h"

namespace kvlmanager {

namespace {

// Identity numbering restarts at 1 when its row in sqlite_sequence goes.
void emptyTables(kvl::ScriptRun& s, std::initializer_list<const char*> tables) {
    for (const char* t : tables) {
        // A table name cannot be a bound value, so it is put into the statement; the names come
        // from the fixed lists below.
        s.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        s.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = :t"),
               {{QStringLiteral("t"), QLatin1String(t)}});
    }
}

} // namespace

bool TimingProgramMayRun(const TDataB& dataB) {
    return dataB.databaseOnOtherHost ||
           kvl::SingleInstance::RunningCopy(QStringLiteral("KVLTime")) ||
           kvl::SingleInstance::RunningCopy(QStringLiteral("KVL2nd"));
}

void RefuseWhileHeatLoaded(const QSqlDatabase& db, bool timingMayRun) {
    const QVariant loaded = kvl::Value(
        db, QStringLiteral("SELECT descriz FROM batt WHERE inUso ORDER BY idBatt LIMIT 1"));
    if (loaded.isValid() && !timingMayRun) {
        kvl::Exec(db, QStringLiteral("UPDATE batt SET inUso = FALSE WHERE inUso"));
        return;
    }
    // Reached only while a timing program may run. ZeroDatabase recognises this refusal by the
    // "#300" in its text, so the two must change together.
    if (loaded.isValid())
        throw kvl::DbError(kvl::DbError::Kind::Busy,
                           QStringLiteral("#300: Heat \"%1\" is loaded in the timing program")
                               .arg(loaded.toString()));
}

// ZeroDatabase leaves these files alone; a caller that wants them gone calls this itself.
void S_vuotaBkAuto(kvl::Session& session) {
    session.stores().open(QStringLiteral("bkauto"))->removeAll(QStringLiteral("*"));
}

const kvl::Script& S_zeroDB() {
    static const kvl::Script script(QStringLiteral("S_zeroDB"), [](kvl::ScriptRun& s) {
        // Member lists of combined heats go with their heats.
        emptyTables(s, {"batt", "linkBatt", "giri", "gara", "passaggi", "interm", "veloci", "posto",
                        "linkPosto", "linkMerge", "gruppi"});
        // Documents go with the competitors: the numbering restarts, so they would attach to
        // new competitors.
        if (s.in(QStringLiteral("PsiNomi")).toBool())
            emptyTables(s, {"nomi", "nomiImg", "linkTransp", "nomiDoc"});
    });
    return script;
}

ResetOutcome ZeroDatabase(TDataB& dataB, bool psiNomi,
                          const std::function<void(const QSqlDatabase&)>& alsoRun) {
    ResetOutcome out;
    kvl::Session* session = dataB.session();
    if (!session) {
        out.kind = ResetOutcome::Kind::Failed;
        out.error = QStringLiteral("The database is not open.");
        return out;
    }
    session->closeDatabase(TDataB::ConnectionName());
    try {
        const QSqlDatabase db = dataB.database();
        kvl::Transaction tx(db);
        // Inside the transaction, so clearing a stale mark is undone too when a later step fails.
        RefuseWhileHeatLoaded(db, TimingProgramMayRun(dataB));
        S_zeroDB().run(db, {{QStringLiteral("PsiNomi"), psiNomi}});
        // Runs before the commit: an error thrown here keeps the emptying from being committed.
        if (alsoRun)
            alsoRun(db);
        tx.commit();
    } catch (const kvl::Error& e) {
        out.kind = e.message().contains(QLatin1String("#300")) ? ResetOutcome::Kind::Locked
                                                               : ResetOutcome::Kind::Failed;
        out.error = e.message();
    }
    // Runs after a failure as well, because the connection was closed above and the program needs
    // its temporary tables again.
    try {
        session->reopenAll();
        kvl::CreateManagerTempTables(dataB.database());
    } catch (const kvl::Error& e) {
        // The first error wins. When the reset itself went through, Failed here means that the
        // tables are already emptied and only the reopening went wrong.
        if (out.kind == ResetOutcome::Kind::Done) {
            out.kind = ResetOutcome::Kind::Failed;
            out.error = e.message();
        }
    }
    return out;
}

} // namespace kvlmanager
