#include "ReplayDatabase.h"

#include "Common/util/Error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace kvltime {

namespace {

// The tables of the race database that a replay touches.
const char *const kTables[] = {
    "CREATE TABLE IF NOT EXISTS gruppi (idGruppo INTEGER PRIMARY KEY AUTOINCREMENT, "
    "gruppo VARCHAR(100) NOT NULL COLLATE NOCASE UNIQUE, ordine INTEGER DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS batt (idBatt VARCHAR(38) NOT NULL PRIMARY KEY, descriz "
    "VARCHAR(100), idGruppo INTEGER DEFAULT 0, tipoG INTEGER DEFAULT 0, tipoQ INTEGER DEFAULT 0, "
    "valQ REAL DEFAULT 0, vediQ BOOLEAN DEFAULT FALSE, campoQ VARCHAR(30), opzioni INTEGER "
    "DEFAULT 0, tMinimo REAL DEFAULT 0, tWup REAL DEFAULT 0, tMin REAL DEFAULT 0, tMax REAL "
    "DEFAULT 0, tDurata REAL DEFAULT 0, gDurata INTEGER DEFAULT 0, tDurataDrv REAL DEFAULT 0, "
    "orario TIMESTAMP, oraInizio TIMESTAMP, oraFine TIMESTAMP, nMedia INTEGER DEFAULT 0, "
    "tpMerge INTEGER DEFAULT 0, inUso BOOLEAN DEFAULT FALSE, note TEXT, track VARCHAR(30))",
    "CREATE TABLE IF NOT EXISTS linkBatt (idBatt VARCHAR(38) NOT NULL, idNome INTEGER NOT NULL, "
    "nPilota INTEGER DEFAULT 0, tempoPrn VARCHAR(30), idRisBatt VARCHAR(38), "
    "PRIMARY KEY (idBatt, idNome))",
    "CREATE TABLE IF NOT EXISTS gara (idBatt VARCHAR(38) NOT NULL, idNome INTEGER NOT NULL, "
    "posiz INTEGER DEFAULT 0, flDSQ BOOLEAN DEFAULT FALSE, PRIMARY KEY (idBatt, idNome))",
    "CREATE TABLE IF NOT EXISTS giri (idx VARCHAR(38) NOT NULL PRIMARY KEY, prog INTEGER NOT NULL "
    "DEFAULT 0, idBatt VARCHAR(38) NOT NULL, idNome INTEGER DEFAULT 0, idPass VARCHAR(38), tipo "
    "INTEGER DEFAULT 0, giro INTEGER DEFAULT 0, tempo REAL DEFAULT 0, corrT REAL DEFAULT 0, usRx "
    "BIGINT DEFAULT 0, orario TIMESTAMP DEFAULT (strftime('%Y-%m-%dT%H:%M:%f', 'now', "
    "'localtime')), transp INTEGER DEFAULT 0, invalid BOOLEAN DEFAULT FALSE, invalidMan BOOLEAN "
    "DEFAULT FALSE, noTime BOOLEAN DEFAULT FALSE, manu BOOLEAN DEFAULT FALSE, nota VARCHAR(200), "
    "hits INTEGER DEFAULT 0, strength INTEGER DEFAULT 0, batLow BOOLEAN DEFAULT FALSE, I1 REAL "
    "DEFAULT 0, I2 REAL DEFAULT 0, I3 REAL DEFAULT 0, I4 REAL DEFAULT 0, V1 REAL DEFAULT 0, V2 "
    "REAL DEFAULT 0, posiz INTEGER DEFAULT 0, idPilotaT INTEGER DEFAULT 0, hideFC BOOLEAN DEFAULT "
    "FALSE, wup BOOLEAN DEFAULT FALSE)",
    "CREATE INDEX IF NOT EXISTS giri_indOrd ON giri (idBatt, prog)",
    "CREATE INDEX IF NOT EXISTS giri_nome ON giri (idBatt, idNome, prog)",
    "CREATE TABLE IF NOT EXISTS passaggi (idx VARCHAR(38) NOT NULL PRIMARY KEY, nDeco INTEGER "
    "DEFAULT 0, progDeco INTEGER DEFAULT 0, transp INTEGER DEFAULT 0, usRx BIGINT DEFAULT 0, "
    "orario TIMESTAMP DEFAULT (strftime('%Y-%m-%dT%H:%M:%f', 'now', 'localtime')), tempo REAL "
    "DEFAULT 0, tick INTEGER DEFAULT 0, hits INTEGER DEFAULT 0, strength INTEGER DEFAULT 0, volt "
    "REAL DEFAULT 0, temp INTEGER DEFAULT 0, batLow BOOLEAN DEFAULT FALSE)",
    "CREATE INDEX IF NOT EXISTS passaggi_indOrd ON passaggi (usRx)",
    "CREATE TABLE IF NOT EXISTS interm (idGiro VARCHAR(38) NOT NULL DEFAULT "
    "'{00000000-0000-0000-0000-000000000000}', idPass VARCHAR(38), tipo INTEGER DEFAULT 0, tempo "
    "REAL DEFAULT 0, corrT REAL DEFAULT 0, transp INTEGER DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS interm_transp ON interm (transp, idGiro, tipo)",
    "CREATE TABLE IF NOT EXISTS veloci (idPass VARCHAR(38), idGiro VARCHAR(38) NOT NULL DEFAULT "
    "'{00000000-0000-0000-0000-000000000000}', tipo INTEGER DEFAULT 0, vel REAL DEFAULT 0, transp "
    "INTEGER DEFAULT 0, usRx BIGINT DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS veloci_transp ON veloci (transp, idGiro, tipo)",
    "CREATE TABLE IF NOT EXISTS nomi (idx INTEGER PRIMARY KEY AUTOINCREMENT, nome VARCHAR(50), "
    "cognome VARCHAR(50), nick VARCHAR(50), naz VARCHAR(3), numGara VARCHAR(10), team "
    "VARCHAR(50), categ VARCHAR(50), mezzo VARCHAR(50), classe VARCHAR(50), gruppo VARCHAR(50), "
    "club VARCHAR(50), user1 VARCHAR(50), user2 VARCHAR(50), flTeam BOOLEAN DEFAULT FALSE, "
    "display INTEGER DEFAULT 0, flNoTempi BOOLEAN DEFAULT FALSE)",
    "CREATE TABLE IF NOT EXISTS linkTransp (idNome INTEGER NOT NULL, transp INTEGER NOT NULL, "
    "prog INTEGER DEFAULT 1)",
    "CREATE INDEX IF NOT EXISTS linkTransp_transp ON linkTransp (transp)",
    "CREATE TABLE IF NOT EXISTS imposta (campo VARCHAR(50) NOT NULL COLLATE NOCASE PRIMARY KEY, "
    "valore TEXT, valb BLOB)",
    "CREATE TABLE IF NOT EXISTS impena (idx VARCHAR(38) NOT NULL PRIMARY KEY, ordProg INTEGER "
    "DEFAULT 0, titolo VARCHAR(100), testo TEXT, tempo REAL DEFAULT 0, giri INTEGER DEFAULT 0, "
    "posiz INTEGER DEFAULT 0, tpAuto INTEGER DEFAULT 0)",
};

} // namespace

// The returned object is a handle to a connection that Qt keeps under connectionName, so copies
// share it. It stays registered after a return or a throw until QSqlDatabase::removeDatabase,
// before which handles and queries on it must be gone. It may be used only in the thread that
// opened it.
QSqlDatabase OpenReplayDatabase(const QString &file, const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    // Connection options count only when set before open. A statement that meets another
    // connection's lock now waits up to 10000 ms for it instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    // SQLite creates a missing file but not a missing directory, so a wrong path ends here.
    if (!db.open())
        throw kvl::Error(QStringLiteral("%1: %2").arg(file, db.lastError().text()));
    QSqlQuery q(db);
    // WAL lets other connections read while this one writes, and the file remembers that mode. The
    // synchronous setting belongs to the connection and has to be given at each opening; FULL
    // syncs the log at every commit, so a committed passing survives a power cut.
    QStringList setup{QStringLiteral("PRAGMA journal_mode=WAL"),
                      QStringLiteral("PRAGMA synchronous=FULL")};
    for (const char *t : kTables)
        setup << QString::fromLatin1(t);
    // No transaction surrounds the loop, so each statement commits on its own. After a failure
    // halfway the tables made so far remain, and the next opening adds the rest. A file that is
    // not a SQLite database also fails here rather than at open, since its header is read only
    // when a statement needs it.
    for (const QString &s : setup)
        if (!q.exec(s))
            throw kvl::Error(QStringLiteral("%1: %2").arg(file, q.lastError().text()));
    return db;
}

} // namespace kvltime
