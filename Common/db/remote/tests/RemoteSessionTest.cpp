// Remote sessions against local ones: the same statements give the same rows, errors and state.

#include "Common/db/remote/tests/RemoteFixture.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

using namespace kvl;
using namespace kvl::test;

namespace {

// Everything a caller can observe of a run of statements, value types included.
struct Transcript {
    // One entry per fetched row, in fetch order. The values stay as the driver returned them,
    // because the comparison looks at their type and null flag as well.
    QList<QVariantList> rows;
    QStringList notes;

    // The query must stand on a valid row; the number of values comes from its record, so queries
    // of different widths share one list.
    void row(const QSqlQuery& q) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r.append(q.value(i));
        rows.append(r);
    }
    // The type name goes into the text, so an int 1 and a qlonglong 1 give different notes, such
    // as "affected=int:1". An invalid value has no type name and is written as "invalid".
    void note(const QString& what, const QVariant& v) {
        notes.append(QStringLiteral("%1=%2:%3")
                         .arg(what, v.typeName() ? v.typeName() : "invalid", v.toString()));
    }
};

// ASSERT_TRUE needs a function returning void, which Exercise is not. A failure leaves this helper
// alone: it is recorded, and Exercise goes on with its next statement.
void Check(bool ok, const QSqlQuery& q) {
    ASSERT_TRUE(ok) << q.lastError().text().toStdString();
}

// The operations a data module does: schema, typed inserts, identities, reads, updates, errors.
Transcript Exercise(const QSqlDatabase& db) {
    Transcript t;
    QSqlQuery q(db);
    // The UNIQUE pair is what the repeated insert further down runs into, and each declared type
    // feeds the column types noted after the SELECT.
    Check(q.exec("CREATE TABLE giri (id INTEGER PRIMARY KEY AUTOINCREMENT, transp INTEGER NOT NULL,"
                 " tempo REAL, nome TEXT, foto BLOB, ora TEXT, valido BOOLEAN,"
                 " UNIQUE (transp, tempo))"),
          q);
    Check(q.prepare("INSERT INTO giri (transp, tempo, nome, foto, ora, valido)"
                    " VALUES (:transp, :tempo, :nome, :foto, :ora, :valido)"),
          q);
    // The 250 milliseconds make a loss of sub-second precision on the way visible.
    const QDateTime when(QDate(2026, 5, 17), QTime(14, 3, 7, 250));
    // The rows mix what is easily lost in transport: a blob that starts with a zero byte (hence
    // the explicit length), 2^40, which needs more than 32 bits, an unsigned int, empty against
    // null strings and blobs, and a typed null beside an untyped one.
    const QList<QVariantList> values = {
        {7, 0.000712345678901, "Zoë Ærø 日本", QByteArray("\0\1\2\xff", 4), when, true},
        {qlonglong(1) << 40, -1.5e-300, "", QByteArray(""), QTime(1, 2, 3, 4), false},
        {8u, QVariant(QMetaType::fromType<double>()), QString(), QByteArray(), QDate(2026, 1, 2),
         QVariant()},
        {9, 1.0 / 3.0, "a 'quoted' \"text\"", QByteArray(70000, 'x'), QString("x"), 1},
    };
    // One prepared statement serves all four rows; all six placeholders are bound again each time,
    // so no value is carried over from the row before.
    for (const QVariantList& v : values) {
        q.bindValue(":transp", v[0]);
        q.bindValue(":tempo", v[1]);
        q.bindValue(":nome", v[2]);
        q.bindValue(":foto", v[3]);
        q.bindValue(":ora", v[4]);
        q.bindValue(":valido", v[5]);
        Check(q.exec(), q);
        t.note("affected", q.numRowsAffected());
        t.note("id", q.lastInsertId());
    }
    // A constraint violation keeps its engine code, which the programs map to "#1004".
    q.bindValue(":transp", 7);
    // Together with transp 7 this repeats the pair of the first row, so the UNIQUE constraint
    // refuses the insert and the table keeps four rows.
    q.bindValue(":tempo", 0.000712345678901);
    EXPECT_FALSE(q.exec());
    t.note("constraint", q.lastError().nativeErrorCode());
    t.note("constraintType", int(q.lastError().type()));

    QSqlQuery sel(db);
    Check(sel.exec("SELECT * FROM giri ORDER BY id"), sel);
    // The column types are read before the first next(), so the description of the result has to
    // be there ahead of any row.
    for (int i = 0; i < sel.record().count(); ++i) {
        const QSqlField f = sel.record().field(i);
        t.note(f.name(), f.metaType().name());
    }
    while (sel.next())
        t.row(sel);

    QSqlQuery upd(db);
    // The transp values are 7, 2^40, 8 and 9, so three rows are above 7 and the first keeps its
    // name.
    Check(upd.prepare("UPDATE giri SET nome = UPPER(nome) || ? WHERE transp > ?"), upd);
    upd.addBindValue("!");
    upd.addBindValue(7);
    Check(upd.exec(), upd);
    t.note("updated", upd.numRowsAffected());

    // A prepared query executed again starts again from its first row.
    QSqlQuery byTransp(db);
    Check(byTransp.prepare("SELECT nome FROM giri WHERE transp >= ? ORDER BY id"), byTransp);
    // The rounds give 4, 2 and 4 rows. The smaller middle result would show rows left over from
    // the round before, and addBindValue has to begin at the first placeholder again after each
    // exec.
    for (const int from : {7, 9, 7}) {
        byTransp.addBindValue(from);
        Check(byTransp.exec(), byTransp);
        while (byTransp.next())
            t.row(byTransp);
    }

    QSqlQuery agg(db);
    // There are three groups, since true and 1 are stored alike, beside false and NULL. In the
    // group of two, SQLite takes LENGTH(foto) from the row holding MAX(tempo), 1/3, which gives
    // 70000.
    Check(agg.exec("SELECT COUNT(*), SUM(transp), MAX(tempo), LENGTH(foto) FROM giri"
                   " GROUP BY valido ORDER BY 1"),
          agg);
    while (agg.next())
        t.row(agg);
    // Executed again without its text, a directly executed query runs once more.
    Check(agg.exec(), agg);
    while (agg.next())
        t.row(agg);

    QSqlQuery bad(db);
    // The syntax error has to come from prepare itself, before any exec, and its full text is
    // noted for the comparison.
    EXPECT_FALSE(bad.prepare("SELEC nothing"));
    t.note("syntax", bad.lastError().text());
    EXPECT_FALSE(bad.exec("SELECT * FROM missing"));
    t.note("missing", bad.lastError().text());
    return t;
}

class RemoteSessionTest : public ::testing::Test {
protected:
    // A member of the fixture, so it outlives the queries and database handles that are local to a
    // test body.
    Connections connections_;
};

TEST_F(RemoteSessionTest, SameOperationsGiveTheSameRowsLocallyAndRemotely) {
    // Exercise begins with CREATE TABLE giri, so the two runs need separate databases.
    auto localSession = NewLocalSession("local");
    const Transcript local = Exercise(localSession->database());
    ServedDatabase served;
    const Transcript remote = Exercise(served.openRemote(connections_.add("remote")));

    ASSERT_EQ(local.notes, remote.notes);
    // The sizes are asserted, not just expected, because the loops index the remote rows with the
    // bounds of the local ones.
    ASSERT_EQ(local.rows.size(), remote.rows.size());
    for (qsizetype i = 0; i < local.rows.size(); ++i) {
        ASSERT_EQ(local.rows[i].size(), remote.rows[i].size());
        for (qsizetype c = 0; c < local.rows[i].size(); ++c) {
            const QVariant& a = local.rows[i][c];
            const QVariant& b = remote.rows[i][c];
            // Equality alone is too weak: QVariant converts between numeric types, so an int 1
            // equals a qlonglong 1. Type and null flag are therefore compared on their own.
            EXPECT_EQ(a.metaType(), b.metaType()) << "row " << i << " column " << c;
            EXPECT_EQ(a.isNull(), b.isNull()) << "row " << i << " column " << c;
            EXPECT_EQ(a, b) << "row " << i << " column " << c;
        }
    }
}

TEST_F(RemoteSessionTest, LargeResultsArriveWholeInOrderAndCanBeWalkedBothWays) {
    ServedDatabase served;
    QSqlDatabase db = served.openRemote(connections_.add("remote"));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE passaggi (n INTEGER, pad BLOB)"));
    // One transaction around the 6000 inserts saves a commit for each of them.
    ASSERT_TRUE(db.transaction());
    ASSERT_TRUE(q.prepare("INSERT INTO passaggi VALUES (?, ?)"));
    const int rows = 6000; // several fetch batches, megabytes of rows
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(i);
        // The letter follows from the row number, for example 27 % 26 = 1 gives 'b', so the reader
        // below can tell whether a blob belongs to its row.
        q.addBindValue(QByteArray(300, char('a' + i % 26)));
        ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(db.commit());

    QSqlQuery fwd(db);
    // Has to be set before exec. The second query leaves it unset, because last, previous and a
    // backward seek need a scrollable result.
    fwd.setForwardOnly(true);
    ASSERT_TRUE(fwd.exec("SELECT n, pad FROM passaggi ORDER BY n"));
    int seen = 0;
    while (fwd.next()) {
        ASSERT_EQ(fwd.value(0).toInt(), seen);
        ASSERT_EQ(fwd.value(1).toByteArray().at(0), char('a' + seen % 26));
        ++seen;
    }
    EXPECT_EQ(seen, rows);

    QSqlQuery scroll(db);
    ASSERT_TRUE(scroll.exec("SELECT n FROM passaggi ORDER BY n"));
    ASSERT_TRUE(scroll.last());
    EXPECT_EQ(scroll.value(0).toInt(), rows - 1);
    // A jump back from row 5999 to an absolute position, followed by a single step back from
    // there.
    ASSERT_TRUE(scroll.seek(5000));
    EXPECT_EQ(scroll.value(0).toInt(), 5000);
    ASSERT_TRUE(scroll.previous());
    EXPECT_EQ(scroll.value(0).toInt(), 4999);
    ASSERT_TRUE(scroll.first());
    EXPECT_EQ(scroll.value(0).toInt(), 0);
    // Positions run from 0 to 5999, so 6000 is the first one outside the result.
    EXPECT_FALSE(scroll.seek(rows));

    // A value beyond the frame limit is refused before it is sent; the session stays usable.
    QSqlQuery huge(db);
    ASSERT_TRUE(huge.prepare("INSERT INTO passaggi VALUES (-2, ?)"));
    // The blob alone is one byte over the limit, before anything else in the frame is counted.
    huge.addBindValue(QByteArray(int(remote::kMaxFrameBytes) + 1, 'x'));
    EXPECT_FALSE(huge.exec());
    EXPECT_TRUE(huge.lastError().text().contains("too large"));

    // A result abandoned half way does not pin the session to an old snapshot.
    QSqlQuery half(db);
    ASSERT_TRUE(half.exec("SELECT n FROM passaggi"));
    ASSERT_TRUE(half.next());
    half.finish();
    QSqlDatabase local = served.local().database();
    // Written through the other session, so the remote one sees this row only if its next read
    // starts from a fresh snapshot.
    QSqlQuery(local).exec("INSERT INTO passaggi VALUES (-1, NULL)");
    QSqlQuery count(db);
    ASSERT_TRUE(count.exec("SELECT COUNT(*) FROM passaggi"));
    ASSERT_TRUE(count.next());
    // The 6000 rows plus the one with -1. The refused row with -2 would make it 6002.
    EXPECT_EQ(count.value(0).toInt(), rows + 1);
}

TEST_F(RemoteSessionTest, TransactionsTemporaryTablesAndIdentitiesBelongToTheirSession) {
    ServedDatabase served;
    QSqlDatabase a = served.openRemote(connections_.add("a"));
    QSqlDatabase b = served.openRemote(connections_.add("b"));
    QSqlDatabase local = served.local().database();
    QSqlQuery(local).exec("CREATE TABLE nomi (id INTEGER PRIMARY KEY, nome TEXT)");

    ASSERT_TRUE(a.transaction());
    QSqlQuery qa(a);
    // This row takes id 1 and gives it back on rollback: without AUTOINCREMENT, SQLite hands out
    // the highest existing id plus one, so 'kept' gets 1 again.
    ASSERT_TRUE(qa.exec("INSERT INTO nomi (nome) VALUES ('rolled back')"));
    ASSERT_TRUE(a.rollback());
    ASSERT_TRUE(a.transaction());
    ASSERT_TRUE(qa.exec("INSERT INTO nomi (nome) VALUES ('kept')"));
    EXPECT_EQ(qa.lastInsertId().toLongLong(), 1);
    ASSERT_TRUE(a.commit());

    QSqlQuery qb(b);
    ASSERT_TRUE(qb.exec("INSERT INTO nomi (nome) VALUES ('by b')"));
    // Session b numbers its row after the one a committed, and reports its own identity rather
    // than a's.
    EXPECT_EQ(qb.lastInsertId().toLongLong(), 2);

    QSqlQuery ql(local);
    ASSERT_TRUE(ql.exec("SELECT nome FROM nomi ORDER BY id"));
    QStringList names;
    while (ql.next())
        names << ql.value(0).toString();
    EXPECT_EQ(names, QStringList({"kept", "by b"}));

    ASSERT_TRUE(qa.exec("CREATE TEMP TABLE repass (nDeco INTEGER)"));
    ASSERT_TRUE(qa.exec("INSERT INTO repass VALUES (1)"));
    EXPECT_TRUE(qa.exec("SELECT * FROM repass"));
    // Temporary tables live in one SQLite connection, so b must not find a's table, and can then
    // create one of the same name with a different column.
    EXPECT_FALSE(qb.exec("SELECT * FROM repass"));
    EXPECT_TRUE(qb.exec("CREATE TEMP TABLE repass (other TEXT)"));
}

TEST_F(RemoteSessionTest, TableModelsSeeTheSameCatalogue) {
    ServedDatabase served;
    QSqlDatabase local = served.local().database();
    QSqlQuery(local).exec("CREATE TABLE imposta (campo TEXT PRIMARY KEY, valore TEXT, valb BLOB)");
    QSqlQuery(local).exec("CREATE VIEW v AS SELECT campo FROM imposta");
    QSqlDatabase remote = served.openRemote(connections_.add("remote"));

    EXPECT_EQ(local.tables(QSql::AllTables), remote.tables(QSql::AllTables));
    EXPECT_EQ(local.tables(QSql::Views), remote.tables(QSql::Views));
    EXPECT_EQ(local.record("imposta"), remote.record("imposta"));
    EXPECT_EQ(local.primaryIndex("imposta").name(), remote.primaryIndex("imposta").name());
    // The cast compares the fields of the index as a record; its name is compared separately
    // above.
    EXPECT_EQ(QSqlRecord(local.primaryIndex("imposta")),
              QSqlRecord(remote.primaryIndex("imposta")));

    // A table model edits through the remote session as it would locally.
    QSqlTableModel model(nullptr, remote);
    model.setTable("imposta");
    model.setEditStrategy(QSqlTableModel::OnManualSubmit);
    ASSERT_TRUE(model.select());
    QSqlRecord row = model.record();
    row.setValue("campo", "stili");
    row.setValue("valb", QByteArray("\x89PNG\0data", 9));
    // Position -1 appends. With manual submit the row waits in the model until submitAll writes
    // it.
    ASSERT_TRUE(model.insertRecord(-1, row));
    ASSERT_TRUE(model.submitAll()) << model.lastError().text().toStdString();
    // Read through the local session, so the blob must have reached the database. Its length of 9
    // is given because the data contains a zero byte.
    QSqlQuery check(local);
    ASSERT_TRUE(check.exec("SELECT valb FROM imposta WHERE campo = 'stili'"));
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.value(0).toByteArray(), QByteArray("\x89PNG\0data", 9));
}

TEST_F(RemoteSessionTest, ALostServerFailsTheNextCallAndTheSessionCanReconnect) {
    auto served = std::make_unique<ServedDatabase>();
    // Taken before the server is destroyed: this share keeps the local session alive, so the
    // second server can offer the same tables.
    const auto local = served->localShared();
    QSqlDatabase db = served->openRemote(connections_.add("remote"));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE t (n INTEGER)"));
    QSqlQuery ins(db);
    ASSERT_TRUE(ins.prepare("INSERT INTO t VALUES (?)"));

    served.reset(); // the server goes away with the session
    // The statement was prepared while the server was alive, so the loss first shows at this exec.
    ins.addBindValue(1);
    EXPECT_FALSE(ins.exec());
    EXPECT_EQ(ins.lastError().type(), QSqlError::ConnectionError);
    EXPECT_FALSE(q.exec("SELECT 1"));
    EXPECT_FALSE(db.transaction());

    // A new server on the same file: the session reconnects and its prepared statement runs.
    EngineServerOptions o;
    o.address = QHostAddress::LocalHost;
    o.port = 0;
    o.login = TestLogin();
    o.session = local;
    EngineServer again(o);
    again.start();
    // Port 0 lets the system choose, so the real port is known only after start and has to be set
    // before the connection is opened again.
    db.setPort(again.serverPort());
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    ins.addBindValue(2);
    ASSERT_TRUE(ins.exec()) << ins.lastError().text().toStdString();
    ASSERT_TRUE(q.exec("SELECT n FROM t"));
    ASSERT_TRUE(q.next());
    // The first row is 2: the value 1 bound for the failed call was not stored or sent again
    // later.
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// A server that logs the client in and then never answers: the client gives up after its reply
// time-out, with an error, and the connection is closed rather than left out of step.
TEST_F(RemoteSessionTest, AServerThatStopsAnsweringGivesAnErrorNotAHang) {
    // The client calls below block this thread until they are answered, so the server needs an
    // event loop in a thread of its own.
    QThread serverThread;
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    mute.moveToThread(&serverThread);
    // With mute as context object, the handler runs in the server thread, where the sockets it
    // takes over then live.
    QObject::connect(&mute, &QTcpServer::newConnection, &mute, [&mute] {
        QTcpSocket* s = mute.nextPendingConnection();
        const QByteArray nonce = remote::NewNonce();
        s->write(remote::WireWriter(remote::Op::Hello)
                     .u32(remote::kMagic)
                     .u16(remote::kVersion)
                     .bytes(nonce)
                     .frame());
        // Kept on the heap across readyRead signals, since a frame can arrive in pieces; it is
        // freed together with its socket.
        auto* frames = new remote::FrameBuffer;
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, frames, nonce] {
            frames->append(s->readAll());
            QByteArray payload;
            while (frames->next(payload) == remote::FrameBuffer::State::Frame) {
                remote::WireReader in(payload);
                if (in.op() != remote::Op::Login)
                    continue; // requests after the login are never answered
                // The reader moves through the fields in order, so these three are read and
                // dropped to reach the bytes the proof needs.
                in.u16();
                in.text();
                in.text();
                const QByteArray theirs = in.bytes();
                s->write(remote::WireWriter(remote::Op::Ok)
                             .bytes(remote::ServerProof(TestLogin().password, nonce, theirs))
                             .frame());
            }
        });
        QObject::connect(s, &QObject::destroyed, [frames] { delete frames; });
    });
    serverThread.start();

    RegisterRemoteDriver();
    QSqlDatabase db = QSqlDatabase::addDatabase(kRemoteDriverName, connections_.add("mute"));
    db.setHostName("127.0.0.1");
    db.setPort(mute.serverPort());
    db.setUserName(TestLogin().user);
    db.setPassword(TestLogin().password);
    // The first exec below waits out this time; the login is answered and must fit into it too.
    db.setConnectOptions("KVL_REPLY_TIMEOUT=300");
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    EXPECT_FALSE(q.exec("SELECT 1"));
    EXPECT_EQ(q.lastError().type(), QSqlError::ConnectionError);
    EXPECT_TRUE(q.lastError().text().contains("did not answer in time"));
    EXPECT_FALSE(q.exec("SELECT 1")); // at once: the connection is closed, not out of step
    EXPECT_TRUE(q.lastError().text().contains("Not connected"));

    QThread* here = QThread::currentThread();
    // The sockets belong to the server thread and are deleted there, and an object can be moved
    // only from the thread it lives in. The blocking call needs that event loop still running, so
    // it comes before quit.
    QMetaObject::invokeMethod(
        &mute,
        [&mute, here] {
            mute.close();
            qDeleteAll(mute.findChildren<QTcpSocket*>());
            mute.moveToThread(here); // so that it is destroyed where it was made
        },
        Qt::BlockingQueuedConnection);
    serverThread.quit();
    // A QThread must not be destroyed while it runs.
    serverThread.wait();
}

TEST_F(RemoteSessionTest, AnAddressAlreadyServedGivesTheErrorTheHostsExpect) {
    ServedDatabase served;
    EngineServerOptions o;
    o.address = QHostAddress::LocalHost;
    // The port of the running server, so start has to fail when it tries to listen.
    o.port = served.port();
    o.session = served.localShared();
    EngineServer second(o);
    try {
        second.start();
        FAIL() << "a second server on the same port started";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("#505")) << e.message().toStdString();
    }
    EXPECT_FALSE(second.isListening());
}

} // namespace
