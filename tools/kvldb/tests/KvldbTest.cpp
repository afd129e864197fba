/*
 * Drives the kvldb program through one long scenario in which the steps build on the database and
 * files that earlier steps left behind, so their order matters. Each call is a process of its own,
 * so what one step sees of another has been stored in between. Exit code 0 means done, 1 a failed
 * operation and 2 wrong usage.
 */
#include "tools/kvldb/tests/KvldbRun.h"

using kvldbtest::Kvldb;
using kvldbtest::Result;

TEST(Kvldb, OperationsFromTheCommandLine) {
    EXPECT_EQ(Kvldb({"sql", "SELECT 1"}).code, 1); // no database yet: a clear failure
    ASSERT_EQ(Kvldb({"create"}).code, 0);

    EXPECT_EQ(
        Kvldb({"sql", "INSERT INTO nomi (cognome, numGara) VALUES (:c, :n)", "c=D'Amico", "n=  7"})
            .code,
        0);
    const Result rows = Kvldb({"sql", "SELECT idx, cognome, numGara, note FROM nomi"});
    EXPECT_EQ(rows.code, 0);
    // The two spaces of "n=  7" survive the round trip, and the note that was not inserted prints
    // as NULL.
    EXPECT_EQ(rows.out, "idx\tcognome\tnumGara\tnote\n1\tD'Amico\t  7\tNULL\n");

    EXPECT_EQ(Kvldb({"backup", "bk", "KVL_1", "before"}).code, 0);
    // A backup of a name that exists is refused, never replaced.
    const Result again = Kvldb({"backup", "bk", "KVL_1", "again"});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("exists already")) << again.err.toStdString();
    EXPECT_EQ(Kvldb({"sql", "DELETE FROM nomi"}).code, 0);
    EXPECT_TRUE(Kvldb({"backups", "bk"}).out.startsWith("KVL_1\t"));
    EXPECT_EQ(Kvldb({"restore", "bk", "KVL_1"}).code, 0);
    EXPECT_TRUE(Kvldb({"sql", "SELECT cognome FROM nomi"}).out.contains("D'Amico"));

    EXPECT_EQ(Kvldb({"export", "nomi", "fileIO", "nomi.xml"}).code, 0);
    // The table still holds the row just exported, so bringing it in again must fail.
    const Result dup = Kvldb({"import", "nomi", "fileIO", "nomi.xml"});
    EXPECT_EQ(dup.code, 1);
    EXPECT_TRUE(dup.err.contains("#1004")) << dup.err.toStdString();

    EXPECT_EQ(Kvldb({"publish", "giri"}).code, 0);
    EXPECT_EQ(Kvldb({"sql", "INSERT INTO giri (idx, prog, idBatt) VALUES ('{G}', 1, '{B}')"}).code,
              0);
    EXPECT_TRUE(Kvldb({"save-updates", "bk", "agg1"}).out.startsWith("Saved agg1"));
    EXPECT_TRUE(Kvldb({"compare"}).out.contains("no differences"));
    EXPECT_EQ(Kvldb({"verify"}).code, 0);

    const Result bad = Kvldb({"restore", "bk"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains("Usage:"));
    EXPECT_EQ(Kvldb({"nonsense"}).code, 2);
    // Well-formed but naming no backup: a failure (1), not wrong usage (2).
    EXPECT_EQ(Kvldb({"restore", "bk", "missing"}).code, 1);
}
