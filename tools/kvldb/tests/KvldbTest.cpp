#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

namespace {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

Result kvldb(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(KVLDB_PATH), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Kvldb, OperationsFromTheCommandLine) {
    EXPECT_EQ(kvldb({"sql", "SELECT 1"}).code, 1); // no database yet: a clear failure
    ASSERT_EQ(kvldb({"create"}).code, 0);

    EXPECT_EQ(
        kvldb({"sql", "INSERT INTO nomi (cognome, numGara) VALUES (:c, :n)", "c=D'Amico", "n=  7"})
            .code,
        0);
    const Result rows = kvldb({"sql", "SELECT idx, cognome, numGara, note FROM nomi"});
    EXPECT_EQ(rows.code, 0);
    EXPECT_EQ(rows.out, "idx\tcognome\tnumGara\tnote\n1\tD'Amico\t  7\tNULL\n");

    EXPECT_EQ(kvldb({"backup", "bk", "KVL_1", "before"}).code, 0);
    EXPECT_EQ(kvldb({"sql", "DELETE FROM nomi"}).code, 0);
    EXPECT_TRUE(kvldb({"backups", "bk"}).out.startsWith("KVL_1\t"));
    EXPECT_EQ(kvldb({"restore", "bk", "KVL_1"}).code, 0);
    EXPECT_TRUE(kvldb({"sql", "SELECT cognome FROM nomi"}).out.contains("D'Amico"));

    EXPECT_EQ(kvldb({"export", "nomi", "fileIO", "nomi.xml"}).code, 0);
    const Result dup = kvldb({"import", "nomi", "fileIO", "nomi.xml"});
    EXPECT_EQ(dup.code, 1);
    EXPECT_TRUE(dup.err.contains("#1004")) << dup.err.toStdString();

    EXPECT_EQ(kvldb({"publish", "giri"}).code, 0);
    EXPECT_EQ(kvldb({"sql", "INSERT INTO giri (idx, prog, idBatt) VALUES ('{G}', 1, '{B}')"}).code,
              0);
    EXPECT_TRUE(kvldb({"save-updates", "bk", "agg1"}).out.startsWith("Saved agg1"));
    EXPECT_TRUE(kvldb({"compare"}).out.contains("no differences"));
    EXPECT_EQ(kvldb({"verify"}).code, 0);

    const Result bad = kvldb({"restore", "bk"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains("Usage:"));
    EXPECT_EQ(kvldb({"nonsense"}).code, 2);
    EXPECT_EQ(kvldb({"restore", "bk", "missing"}).code, 1);
}
