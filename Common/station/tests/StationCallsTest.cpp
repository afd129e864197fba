// The calls of a session after its handshake, on a race database: what a post may read and write,
// and every refusal leaving the station's tables as they were.

#include "Common/station/StationCalls.h"
#include "Common/station/tests/StationTestKit.h"

#include "Common/db/tests/RaceDatabaseKit.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using namespace kvl::station;
using namespace kvl::station::test;

namespace {

// Gives each test a new race database and a session already greeted as post1. The static helpers
// encode a request and strip the four leading frame bytes; reply and frames pass it to the
// session, keep the outcome in last and decode what came back. The tests then compare the decoded
// reply, the flags in last and the tables themselves, read through count on the same database
// session.
class Calls : public ::testing::Test {
protected:
    void SetUp() override {
        db = kvl::test::CreateRaceDatabase();
        calls = std::make_unique<StationCalls>(db, QString(), "post1", 0x1234ABCD);
        // The greeting is part of the setup because other calls are refused before it. A failed
        // assertion here keeps the test body from running.
        ASSERT_EQ(reply(hello("post1"), Call::Hello).session, 0x1234ABCDu);
    }

    static QByteArray hello(const QString& name) {
        Request r;
        r.postName = name;
        return EncodeRequest(r).mid(4);
    }
    static QByteArray pull(const QString& table, const QStringList& columns = {}) {
        Request r;
        r.call = Call::PullTable;
        r.table = table;
        r.columns = columns;
        return EncodeRequest(r).mid(4);
    }
    static QByteArray upsert(const QList<Row>& rows, const QStringList& columns = PostoNames()) {
        Request r;
        r.call = Call::UpsertPosto;
        r.columns = columns;
        r.rows = rows;
        return EncodeRequest(r).mid(4);
    }
    static QByteArray remove(const QStringList& idx) {
        Request r;
        r.call = Call::DeletePosto;
        r.idx = idx;
        return EncodeRequest(r).mid(4);
    }
    // The single reply frame of a call.
    Reply reply(const QByteArray& payload, Call call) {
        // Kept in a member so that a test can look at close and applied after the decoded reply is
        // returned.
        last = calls->handle(payload);
        EXPECT_EQ(last.frames.size(), 1);
        // EXPECT does not stop the function, so value(0) is used: with no frame it gives an empty
        // array where an index would be out of range.
        return DecodeReply(last.frames.value(0).mid(4), call);
    }
    // For pulls, which answer with a columns frame followed by one or more rows frames.
    QList<Reply> frames(const QByteArray& payload, Call call) {
        last = calls->handle(payload);
        QList<Reply> out;
        for (const QByteArray& f : last.frames)
            out << DecodeReply(f.mid(4), call);
        return out;
    }
    // Gives the first column of the first row as a number, so it also reads single values such as
    // giro. With no row it returns -1, which no COUNT can give.
    int count(const QString& sql) {
        QSqlQuery q(db->database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toInt() : -1;
    }
    void exec(const QString& sql) {
        QSqlQuery q(db->database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    std::shared_ptr<kvl::LocalSession> db;
    std::unique_ptr<StationCalls> calls;
    // Outcome of the latest reply or frames call only; a test that calls handle directly does not
    // change it.
    StationCalls::Outcome last;
};

// Uses a second, ungreeted session for the refusals before the greeting, and the fixture's greeted
// one for those after it.
TEST_F(Calls, HelloMustComeFirstOnceAndWithTheKeysName) {
    StationCalls fresh(db, QString(), "post1", 1);
    auto o = fresh.handle(pull("batt"));
    EXPECT_TRUE(o.close);
    EXPECT_EQ(DecodeReply(o.frames.value(0).mid(4), Call::PullTable).call, Call::Error);
    // The same object still answers after an outcome with close set: the flag only asks the caller
    // to close, so several refusals can be tried on one session.
    o = fresh.handle(hello("post2"));
    EXPECT_TRUE(o.close);
    EXPECT_EQ(DecodeReply(o.frames.value(0).mid(4), Call::Hello).error,
              "The post's name is not the name of its key");
    Request old;
    old.postName = "post1";
    old.version = 0;
    EXPECT_TRUE(fresh.handle(EncodeRequest(old).mid(4)).close);
    // None of the three refused calls may count as a greeting.
    EXPECT_FALSE(fresh.greeted());
    EXPECT_TRUE(calls->handle(hello("post1")).close); // twice
    // A call byte followed by four letters makes no whole request. Such a payload ends the
    // session, while a well-formed request for a table that is not served leaves it open.
    EXPECT_TRUE(calls->handle(QByteArray("\x02junk", 5)).close);
}

TEST_F(Calls, TablesArePulledInBatchesWithTheirColumns) {
    // 0, exactly one batch, and one more than a batch.
    for (const int n : {0, kBatchRows, kBatchRows + 1}) {
        // Rows of the previous pass would otherwise be added to n.
        exec("DELETE FROM batt");
        // Row 0 becomes {H0}, Heat 0, 0.5; the check at the end of the loop expects these values.
        for (int i = 0; i < n; ++i)
            exec(QString("INSERT INTO batt (idBatt, descriz, valQ) VALUES ('{H%1}', 'Heat %1', "
                         "%1.5)")
                     .arg(i));
        const QList<Reply> got =
            frames(pull("batt", {"idBatt", "descriz", "valQ"}), Call::PullTable);
        // Even an empty table gives two frames, the columns and one rows frame without rows. The
        // assertion guards the indexes used below.
        ASSERT_GE(got.size(), 2);
        EXPECT_EQ(
            got[0].columns,
            (QList<Column>{{"idBatt", Kind::Text}, {"descriz", Kind::Text}, {"valQ", Kind::Real}}));
        int rows = 0;
        for (int i = 1; i < got.size(); ++i) {
            EXPECT_EQ(got[i].call, Call::Rows);
            EXPECT_LE(got[i].rows.size(), kBatchRows);
            // Only the final frame may carry the last flag, since that is how a reader knows the
            // table is complete.
            EXPECT_EQ(got[i].last, i == got.size() - 1);
            rows += int(got[i].rows.size());
        }
        EXPECT_EQ(rows, n);
        // One columns frame plus 1 + n / kBatchRows rows frames. For n = 0 that is 2 in all; for n
        // = kBatchRows it is 3, the same as for one row more.
        EXPECT_EQ(got.size(), 2 + n / kBatchRows) << n;
        if (n > 0) {
            EXPECT_EQ(got[1].rows[0], (Row{"{H0}", "Heat 0", 0.5}));
        }
    }
}

// Both pulls name no columns, so the session chooses them and their order.
TEST_F(Calls, TransponderPullLeavesOutRowsOfNoCompetitorAndSettingsComeWhole) {
    exec("INSERT INTO linkTransp (idNome, transp) VALUES (5, 1001), (0, 1002), (-1, 1003), "
         "(6, 1004)");
    QList<Reply> got = frames(pull("linkTransp"), Call::PullTable);
    ASSERT_EQ(got.size(), 2);
    QList<qint64> nomi;
    for (const Row& r : got[1].rows)
        nomi << r[0].toLongLong();
    // Of the four rows, those with idNome 0 and -1 are held back; 5 and 6 remain, in that order.
    EXPECT_EQ(nomi, (QList<qint64>{5, 6}));

    // Counted from the table, because a new race database already holds settings of its own.
    const int settings = count("SELECT COUNT(*) FROM imposta");
    got = frames(pull("imposta"), Call::PullTable);
    ASSERT_EQ(got.size(), 2 + settings / kBatchRows);
    // valb is a blob: it never travels.
    EXPECT_EQ(got[0].columns, (QList<Column>{{"campo", Kind::Text}, {"valore", Kind::Text}}));
    // Expects all settings in the first rows frame, so it holds only while they fit in one batch.
    EXPECT_EQ(got[1].rows.size(), settings);
}

TEST_F(Calls, PullRefusals) {
    // posto is refused here although posts write to it: uploading a table does not make it
    // readable. In the last case a name containing a quote and SQL text is treated as one unknown
    // column and comes back unchanged in the message.
    const QList<std::pair<QByteArray, QString>> cases = {
        {pull("sqlite_master"), "Table sqlite_master is not served by the station link"},
        {pull("posto"), "Table posto is not served by the station link"},
        {pull("imposta", {"campo", "valb"}),
         "Column valb of table imposta is not served by the station link"},
        {pull("nomi", {"idx\" FROM imposta --"}),
         "Column idx\" FROM imposta -- of table nomi is not served by the station link"},
    };
    // reply also checks that there is a single frame, so no columns frame goes out ahead of a
    // refusal.
    for (const auto& [payload, text] : cases) {
        const Reply r = reply(payload, Call::PullTable);
        EXPECT_EQ(r.error, text);
        EXPECT_FALSE(last.close);
    }
}

// Uploads the largest permitted call, then one of its rows again with other values, beside a row
// that belongs to no upload.
TEST_F(Calls, PassingsAreWrittenMarkedForTheManagerAndRewrittenWhole) {
    QList<Row> rows;
    for (int i = 0; i < kMaxRows; ++i)
        rows << PostoRow(NewIdx(), i);
    // Not uploaded, so it must stay out of the toSend count and keep its giro of 9 to the end.
    exec("INSERT INTO posto (idx, giro) VALUES ('{OTHER-POST}', 9)");
    Reply r = reply(upsert(rows), Call::UpsertPosto);
    EXPECT_EQ(r.written, kMaxRows);
    EXPECT_TRUE(r.rejected.isEmpty());
    EXPECT_TRUE(last.applied);
    EXPECT_EQ(count("SELECT COUNT(*) FROM posto WHERE toSend = 1"), kMaxRows);

    // Every column changes on a re-upload.
    Row changed = {rows[0][0],
                   qint64(77),
                   "{HEAT-2}",
                   qint64(99),
                   qint64(4242),
                   qint64(3),
                   qint64(2),
                   qint64(8),
                   qint64(555),
                   qint64(-7),
                   "2026-03-06T11:22:33.444",
                   qint64(1),
                   qint64(2),
                   11.25,
                   qint64(30),
                   qint64(1),
                   qint64(1),
                   qint64(0),
                   "changed note",
                   qint64(0)};
    r = reply(upsert({changed}), Call::UpsertPosto);
    EXPECT_EQ(r.written, 1);
    QSqlQuery q(db->database());
    // Selecting by PostoNames puts the result in the order of the uploaded row, so index c means
    // the same column in both.
    ASSERT_TRUE(q.exec(QString("SELECT %1 FROM posto WHERE idx = '%2'")
                           .arg(PostoNames().join(','), rows[0][0].toString())));
    ASSERT_TRUE(q.next());
    for (int c = 0; c < changed.size(); ++c) {
        // The row was sent with toSend 0, yet 1 is stored: the session sets the mark itself and
        // ignores the post's value.
        if (PostoNames()[c] == "toSend")
            EXPECT_EQ(q.value(c).toInt(), 1);
        else
            EXPECT_EQ(q.value(c).toString(), changed[c].toString())
                << PostoNames()[c].toStdString();
    }
    // The second upload of the same idx replaced its row; an added one would make kMaxRows + 2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM posto"), kMaxRows + 1);
    EXPECT_EQ(count("SELECT giro FROM posto WHERE idx = '{OTHER-POST}'"), 9);
}

// Each bad row breaks one rule, so each reason can be tied to its cause. Faults in a row reject
// that row alone and not the call.
TEST_F(Calls, BadRowsAreNamedAndTheGoodOnesWritten) {
    const QString good = NewIdx();
    // Characters 1 to 36 are the GUID without its braces.
    Row noBraces = PostoRow(NewIdx().mid(1, 36), 1);
    Row lower = PostoRow(NewIdx().toLower(), 2);
    Row longNote = PostoRow(NewIdx(), 3, QString(kMaxNota + 1, u'n'));
    Row wrongKind = PostoRow(NewIdx(), 4);
    wrongKind[7] = "three"; // giro
    Row badBool = PostoRow(NewIdx(), 5);
    badBool[16] = qint64(2); // manu
    Row badTime = PostoRow(NewIdx(), 6);
    badTime[10] = "yesterday";
    // Exactly 200 characters, the longest note accepted; longNote has 201.
    const Row atLimit = PostoRow(good, 7, QString(kMaxNota, u'n'));
    // The good row goes last, which shows that the rejections before it do not stop the writing.
    const Reply r = reply(upsert({noBraces, lower, longNote, wrongKind, badBool, badTime, atLimit}),
                          Call::UpsertPosto);
    EXPECT_EQ(r.written, 1);
    ASSERT_EQ(r.rejected.size(), 6);
    EXPECT_EQ(r.rejected[0],
              (Rejected{noBraces[0].toString(), "idx is not a braced upper-case GUID"}));
    EXPECT_EQ(r.rejected[2].reason, "nota is longer than 200 characters");
    EXPECT_EQ(r.rejected[3].reason, "giro is not of its kind");
    EXPECT_EQ(r.rejected[4].reason, "manu is not 0 or 1");
    EXPECT_EQ(r.rejected[5].reason, "orario is not a date and time");
    EXPECT_EQ(count("SELECT COUNT(*) FROM posto"), 1);
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM posto WHERE idx = '%1'").arg(good)), 1);
}

// Faults in the shape of a call refuse it whole, unlike faults in single rows.
TEST_F(Calls, UploadRefusalsWriteNothing) {
    QList<Row> tooMany;
    // The <= makes kMaxRows + 1 rows, 102, one over the limit.
    for (int i = 0; i <= kMaxRows; ++i)
        tooMany << PostoRow(NewIdx(), i);
    QStringList withValb = PostoNames();
    // Replaces toSend, so names and values still match in number and only the name is wrong.
    withValb[19] = "valb";
    QStringList noIdx = PostoNames().mid(1);
    // The idx value is cut along with its name, because the encoder throws on a row whose width
    // differs from the columns.
    QList<Row> shortRows = {PostoRow(NewIdx(), 1).mid(1)};
    const QList<std::pair<QByteArray, QString>> cases = {
        {upsert(tooMany), "At most 101 rows per call"},
        {upsert({PostoRow(NewIdx(), 1)}, withValb),
         "Column valb of table posto is not served by the station link"},
        {upsert(shortRows, noIdx), "The rows of posto need their idx"},
        {upsert({PostoRow(NewIdx(), 1) << qint64(1)}, PostoNames() << "giro"),
         "Column giro given twice"},
    };
    for (const auto& [payload, text] : cases)
        EXPECT_EQ(reply(payload, Call::UpsertPosto).error, text);
    // Speaks for the last case only; the empty table below covers all four.
    EXPECT_FALSE(last.applied);
    EXPECT_EQ(count("SELECT COUNT(*) FROM posto"), 0);
}

TEST_F(Calls, OnlyManualPassingsAreDeleted) {
    const QString manual = NewIdx(), decoder = NewIdx(), unknown = NewIdx();
    Row m = PostoRow(manual, 1);
    // Index 16 is manu, the flag that makes a passing deletable by a post.
    m[16] = qint64(1);
    reply(upsert({m, PostoRow(decoder, 2)}), Call::UpsertPosto);
    const Reply r = reply(remove({manual, decoder, unknown, "junk"}), Call::DeletePosto);
    EXPECT_EQ(r.written, 1);
    EXPECT_TRUE(last.applied);
    // Rejections follow the order of the request, each with its own reason, and do not hinder the
    // deletion of the valid one.
    EXPECT_EQ(r.rejected, (QList<Rejected>{{decoder, "not a manual passing"},
                                           {unknown, "no such passing"},
                                           {"junk", "idx is not a braced upper-case GUID"}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM posto"), 1);
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM posto WHERE idx = '%1'").arg(decoder)), 1);

    reply(remove({decoder}), Call::DeletePosto);
    // A delete that removes no row must not report a change to the data.
    EXPECT_FALSE(last.applied);
}

} // namespace
