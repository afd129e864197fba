/*
 * Runs a database session against a real file and checks what callers rely on, from connection
 * settings and error kinds to scripts, transactions and thread connections. db() comes from the
 * fixture, and the exact ids and counts expected here need tables that start empty. Where sharing
 * or locking matters, a test opens a further connection to the same file and compares what each
 * side sees. The SQL splitter test needs no database.
 */
#include "DbFixture.h"

#include "Common/db/DataServices.h"
#include "Common/db/DbError.h"
#include "Common/db/Schema.h"
#include "Common/db/Script.h"
#include "Common/db/SqlFunctions.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <thread>

using namespace kvl;

namespace {

// Builds the name-to-value maps that statements and scripts take, where key "n" fills the
// placeholder :n. A key given twice keeps its last value, because insert replaces.
QVariantMap vm(std::initializer_list<std::pair<QString, QVariant>> l) {
    QVariantMap m;
    for (const auto& p : l)
        m.insert(p.first, p.second);
    return m;
}

} // namespace

using SessionTest = DbFixture;

TEST_F(SessionTest, ConnectionIsDurableWalWithFunctions) {
    EXPECT_EQ(Value(db(), "PRAGMA journal_mode").toString(), "wal");
    EXPECT_EQ(Value(db(), "PRAGMA synchronous").toInt(), 2); // FULL
    EXPECT_EQ(Value(db(), "PRAGMA encoding").toString(), "UTF-8");
}

// Every connection, also one that only looks at a file, refuses SQL that would corrupt the file on
// purpose, hand the full-text engine a function address, or load a library.
TEST_F(SessionTest, ConnectionsRefuseSqlThatCorruptsOrLoadsCode) {
    PrivateConnection lookOnly(session->databaseFile(), 1000, true);
    for (const QSqlDatabase& c : {db(), lookOnly.db()}) {
        SCOPED_TRACE(c.connectionName().toStdString());
        QSqlQuery q(c);
        EXPECT_FALSE(q.exec("SELECT fts3_tokenizer('x', X'4141414141414141')"));
        EXPECT_FALSE(q.exec("SELECT load_extension('/tmp/x.so')"));
        // Defensive mode takes no notice of the pragma; the schema stays read-only.
        q.exec("PRAGMA writable_schema = ON");
        EXPECT_FALSE(q.exec("UPDATE sqlite_master SET sql = 'x' WHERE name = 'nomi'"));
    }
    EXPECT_TRUE(QSqlQuery(db()).exec("SELECT count(*) FROM nomi"));
}

TEST_F(SessionTest, CurrentGuidIsBracedUpperCaseAndUnique) {
    static const QRegularExpression re(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    // The query yields 1000 rows and calls the function for each. Were the function treated as
    // constant within a statement, the rows would repeat one value and the set would end with size
    // 1.
    QSet<QString> seen;
    QSqlQuery q =
        Exec(db(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                   "SELECT CURRENT_GUID() FROM n");
    while (q.next()) {
        const QString g = q.value(0).toString();
        ASSERT_TRUE(re.match(g).hasMatch()) << g.toStdString();
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 1000);
    EXPECT_TRUE(IsGuid(NewGuid()));
    EXPECT_TRUE(IsGuid(ZeroGuid()));
    EXPECT_FALSE(IsGuid(u"{1234}"));
}

TEST_F(SessionTest, TextFunctionsAreUnicodeAware) {
    // The cases cover what plain ASCII mapping misses: ß becomes two letters, accented letters
    // change case, and INITCAP starts a new word after a space, a hyphen or an apostrophe. The
    // NULL case reads the integer 1 as text.
    struct Case {
        const char* sql;
        QString expected;
    } cases[] = {
        {"SELECT UPPER('àèìòù straße')", QString::fromUtf8("ÀÈÌÒÙ STRASSE")},
        {"SELECT LOWER('ÀÈÌ ÇÖ')", QString::fromUtf8("àèì çö")},
        {"SELECT INITCAP('mario ROSSI-bianchi o''neil élan')",
         QString::fromUtf8("Mario Rossi-Bianchi O'Neil Élan")},
        {"SELECT UPPER(NULL) IS NULL", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value(db(), QString::fromUtf8(c.sql)).toString(), c.expected) << c.sql;
}

TEST_F(SessionTest, ErrorKindsCarryTheEngineCodes) {
    Exec(db(), "INSERT INTO gruppi (gruppo, ordine) VALUES ('Junior', 1)");
    try {
        Exec(db(),
             "INSERT INTO gruppi (gruppo, ordine) VALUES ('JUNIOR', 2)"); // unique ignoring case
        FAIL() << "no constraint error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Constraint);
        EXPECT_TRUE(e.message().contains("#1004")) << e.message().toStdString();
    }

    // A second connection that cannot get the write lock in time.
    LocalSession::Options o;
    o.busyTimeoutMs = 50;
    LocalSession other(o);
    // Holds the write lock until the end of the test, since it is not committed; its update is
    // rolled back when it goes out of scope.
    Transaction hold(db());
    Exec(db(), "UPDATE gruppi SET ordine = 5");
    try {
        Exec(other.database(), "INSERT INTO gruppi (gruppo, ordine) VALUES ('Senior', 2)");
        FAIL() << "no busy error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Busy);
        EXPECT_TRUE(e.message().startsWith("#300")) << e.message().toStdString();
    }

    // A file that is no database says which file it is.
    const QString junk = Paths::configDir() + "/Junk.db";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content matters: SQLite takes an empty file for a new database, while 8192 bytes without
    // its header are rejected.
    f.write(QByteArray(8192, 'x'));
    f.close();
    try {
        PrivateConnection c(junk);
        FAIL() << "a file of junk was opened";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(junk)) << e.message().toStdString();
    }
}

TEST_F(SessionTest, ScriptCommitsOrRollsBackWithOutputs) {
    // Finds a group by name or adds it, so a second run with the same name returns the same id.
    // The output is set before the optional failure, so a failing run still has one.
    const Script S_addGruppo("S_addGruppo", [](ScriptRun& s) {
        QVariant id = s.value("SELECT idGruppo FROM gruppi WHERE gruppo = :gruppo", s.inputs());
        if (!id.isValid()) {
            // The aggregate gives one row even on an empty table, where max is NULL and coalesce
            // makes the first ordine 0 + 1 = 1.
            s.exec("INSERT INTO gruppi (gruppo, ordine) SELECT :gruppo, coalesce(max(ordine), 0) + "
                   "1 FROM gruppi",
                   s.inputs());
            id = s.lastIdentity();
        }
        s.setOut("idGruppo", id);
        if (s.in("fail").toBool())
            s.exec("INSERT INTO no_such_table VALUES (1)");
    });

    const QVariantMap first = S_addGruppo.run(db(), vm({{"gruppo", "Kart 125"}}));
    EXPECT_EQ(first.value("idGruppo").toInt(), 1);
    EXPECT_EQ(S_addGruppo.run(db(), vm({{"gruppo", "KART 125"}})).value("idGruppo").toInt(), 1);

    QString error;
    // tryRun reports the failure in error and still returns the outputs, whereas run throws. Mini
    // got id 2 inside the script, yet the count stays at 1 after the rollback.
    const QVariantMap out =
        S_addGruppo.tryRun(db(), vm({{"gruppo", "Mini"}, {"fail", true}}), &error);
    EXPECT_TRUE(error.contains("S_addGruppo")) << error.toStdString();
    EXPECT_EQ(out.value("idGruppo").toInt(), 2); // set before the failure
    EXPECT_EQ(Value(db(), "SELECT count(*) FROM gruppi").toInt(), 1);
    EXPECT_THROW(S_addGruppo.run(db(), vm({{"gruppo", "Mini"}, {"fail", true}})), DbError);
    // The connection is usable again, and the rolled-back row left no trace, not even its id.
    EXPECT_EQ(S_addGruppo.run(db(), vm({{"gruppo", "Mini"}})).value("idGruppo").toInt(), 2);
}

TEST_F(SessionTest, ScriptInsideATransactionJoinsItAsASavepoint) {
    // Both statements get the whole input map, although each names one of its keys. A duplicate in
    // b also removes the row already added for a.
    const Script S_addTwo("S_addTwo", [](ScriptRun& s) {
        s.exec("INSERT INTO gruppi (gruppo) VALUES (:a)", s.inputs());
        s.exec("INSERT INTO gruppi (gruppo) VALUES (:b)", s.inputs());
    });
    const auto names = [&] {
        QStringList out;
        QSqlQuery q = Exec(db(), "SELECT gruppo FROM gruppi ORDER BY gruppo");
        while (q.next())
            out << q.value(0).toString();
        return out;
    };

    // Nothing of a joined script is final before the outer transaction commits.
    {
        Transaction outer(db());
        S_addTwo.run(db(), vm({{"a", "A"}, {"b", "B"}}));
        EXPECT_TRUE(Transaction::IsOpen(db()));
    }
    EXPECT_FALSE(Transaction::IsOpen(db()));
    EXPECT_TRUE(names().isEmpty());

    // A failed script undoes only its own rows; the outer transaction goes on and commits.
    {
        Transaction outer(db());
        Exec(db(), "INSERT INTO gruppi (gruppo) VALUES ('kept')");
        QString error;
        // 'lost' goes in first; then 'KEPT' clashes with 'kept' from the outer transaction, and
        // undoing the savepoint removes 'lost' as well.
        S_addTwo.tryRun(db(), vm({{"a", "lost"}, {"b", "KEPT"}}), &error); // unique, no case
        EXPECT_TRUE(error.contains("#1004")) << error.toStdString();
        // Scripts nest: an inner failure caught by the outer script's body costs only the inner.
        const Script S_outer("S_outer", [&](ScriptRun& s) {
            s.exec("INSERT INTO gruppi (gruppo) VALUES ('outer')");
            // 'inner' is inserted and 'OUTER' then clashes with the row added just above. Catching
            // the exception here keeps S_outer from failing, so 'outer' survives.
            EXPECT_THROW(S_addTwo.run(s.database(), vm({{"a", "inner"}, {"b", "OUTER"}})), DbError);
        });
        S_outer.run(db());
        outer.commit();
    }
    EXPECT_EQ(names(), (QStringList{"kept", "outer"}));

    // Alone again, a transaction takes the write lock at once: another connection cannot write.
    PrivateConnection other(session->databaseFile(), 100);
    Transaction outer(db());
    // The transaction has run no statement of its own yet, so with a deferred BEGIN this insert
    // would have succeeded.
    EXPECT_THROW(Exec(other.db(), "INSERT INTO gruppi (gruppo) VALUES ('x')"), DbError);
}

TEST_F(SessionTest, IdentityRestartsAfterEmptying) {
    // A, B and C take ids 1 to 3. With C gone the highest id is 2, and a plain highest-plus-one
    // rule would give D the 3 again instead of 4.
    for (const char* n : {"A", "B", "C"})
        Exec(db(), "INSERT INTO nomi (cognome) VALUES (:n)", vm({{"n", n}}));
    Exec(db(), "DELETE FROM nomi WHERE cognome = 'C'");
    Exec(db(), "INSERT INTO nomi (cognome) VALUES ('D')");
    EXPECT_EQ(LastIdentity(db()), 4); // an id is never given twice while the table has rows

    Exec(db(), "DELETE FROM nomi");
    // Deleting the rows does not reset the counter; without this call E would get 5. The table is
    // named in capitals here, so its name has to match regardless of case.
    RestartIdentity(db(), "NOMI");
    Exec(db(), "INSERT INTO nomi (cognome) VALUES ('E')");
    EXPECT_EQ(LastIdentity(db()), 1);
    EXPECT_EQ(Value(db(), "INSERT INTO nomi (cognome) VALUES ('F') RETURNING idx").toInt(), 2);
}

TEST_F(SessionTest, TemporaryTablesBelongToOneConnection) {
    CreateManagerTempTables(db());
    Exec(db(), "INSERT INTO class (idNome, prog) VALUES (7, 1)");
    const QSqlDatabase second = session->database("second");
    EXPECT_THROW(Exec(second, "SELECT * FROM class"), DbError);
    CreateManagerTempTables(second);
    EXPECT_EQ(Value(second, "SELECT count(*) FROM class").toInt(), 0);
    EXPECT_EQ(Value(db(), "SELECT count(*) FROM class").toInt(), 1);
}

TEST_F(SessionTest, EachThreadGetsItsOwnConnectionAndReopensAfterReopenAll) {
    const QString mainName = db().connectionName();
    QString threadName;
    int rows = -1;
    // Qt ties a connection to the thread that created it, so the thread asks for its own and
    // closes it before ending. The captured variables may be read after join(), as nothing else
    // synchronises them.
    std::thread t([&] {
        QSqlDatabase d = session->database();
        threadName = d.connectionName();
        Exec(d, "INSERT INTO transp (transp, rapido) VALUES (123, 'A')");
        rows = Value(d, "SELECT count(*) FROM transp").toInt();
        session->closeDatabase();
    });
    t.join();
    EXPECT_NE(mainName, threadName);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Value(db(), "SELECT count(*) FROM transp").toInt(), 1);

    CreateManagerTempTables(db());
    session->reopenAll();
    // A fresh connection: the temporary tables of the old one are gone.
    EXPECT_THROW(Exec(db(), "SELECT * FROM class"), DbError);
}

// Semicolons inside comments, quoted text and a trigger body must not split a statement. The piece
// holding just a comment yields nothing, and the last statement counts although no semicolon ends
// it, which gives three.
TEST(SqlText, SplitsWholeStatementsOnly) {
    const QStringList s = SplitSqlStatements("-- heading; with a semicolon\n"
                                             "CREATE TABLE a (x TEXT DEFAULT 'a;b');\n"
                                             "CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE a "
                                             "SET x = 'y;'; DELETE FROM a WHERE 0; END;\n"
                                             "/* only a comment; */ ;\n"
                                             "INSERT INTO a VALUES (\"q;\")");
    ASSERT_EQ(s.size(), 3);
    EXPECT_TRUE(s[0].endsWith("DEFAULT 'a;b');"));
    EXPECT_TRUE(s[1].startsWith("CREATE TRIGGER") && s[1].endsWith("END;"));
    EXPECT_EQ(s[2], "INSERT INTO a VALUES (\"q;\")");
}

// An empty id is not free, and neither is a heat whose inUso is TRUE. FALSE, NULL and an id
// without a row all count as free.
TEST_F(SessionTest, HeatIsFreeUnlessInUse) {
    Exec(
        db(),
        "INSERT INTO batt (idBatt, descriz, inUso) VALUES ('{A}', 'A', TRUE), ('{B}', 'B', FALSE), "
        "('{C}', 'C', NULL)");
    EXPECT_FALSE(HeatIsFree(db(), ""));
    EXPECT_FALSE(HeatIsFree(db(), "{A}"));
    EXPECT_TRUE(HeatIsFree(db(), "{B}"));
    EXPECT_TRUE(HeatIsFree(db(), "{C}"));
    EXPECT_TRUE(HeatIsFree(db(), "{unknown}"));
}
