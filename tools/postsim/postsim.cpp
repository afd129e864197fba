// postsim: a stand-in timing post on the station data link. It logs in with a post name and the
// station key (the text shown in the station server's Setup, saved to a file), and then, in this
// order: pulls the five tables a post copies (printing their counts), uploads passings (generated
// or read from a post's "posto.txt") in calls of 101 rows, deletes passings by idx. Every reply is
// printed; a failure ends it with exit code 1.
//
//   postsim --host 127.0.0.1 --name post1 --key-file key.txt --pull
//   postsim --host 127.0.0.1 --name post1 --key-file key.txt --upload 250
//   postsim --name post1 --key-file key.txt --upload-file posto.txt --delete '{...}'

#include "Common/db/TableTransfer.h"
#include "Common/station/StationCalls.h"
#include "Common/station/StationClient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>

using namespace kvl::station;

namespace {

// Flushes after each line, so progress shows at once even when the output goes to a pipe.
void print(const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Builds passings whose values stand in the order of StationCalls::PostoColumnNames(), the list
// sent with them in main; a change to those columns must be matched here. A count of zero or less
// gives no rows.
QList<Row> generated(int count, const QString& post) {
    QList<Row> rows;
    // Taken once, so all rows of a run carry the same time stamp.
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    for (int i = 0; i < count; ++i) {
        // Each row gets a new idx, so a second run does not reuse the first one's. The codes cycle
        // through twenty values while the lap number rises once per cycle: i = 45 gives 1005, lap
        // 3 and time 45000000.
        rows << Row{QUuid::createUuid().toString(QUuid::WithBraces).toUpper(),
                    qint64(i + 1),
                    QVariant(),
                    qint64(0),
                    qint64(1000 + i % 20),
                    qint64(2),
                    qint64(1),
                    qint64(i / 20 + 1),
                    qint64(i) * 1000000,
                    qint64(0),
                    now,
                    qint64(10),
                    qint64(80),
                    12.5,
                    qint64(20),
                    qint64(0),
                    qint64(0),
                    qint64(1),
                    post,
                    qint64(0)};
    }
    return rows;
}

// The rows of a post's passings file, read by the suite's own table import into a scratch table.
QList<Row> fromFile(const QString& file) {
    // The inner block ends the query and the database handle before removeDatabase(), which Qt
    // requires: a connection must not be removed while something still uses it.
    QList<Row> rows;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("postsim"));
        // The scratch table lives in memory, so nothing is left on disk.
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            throw kvl::Error(db.lastError().text());
        // The table is made from the same column list the upload uses, so the two cannot drift
        // apart. Kinds other than integer and real become TEXT.
        QStringList defs;
        for (const Column& c : StationCalls::PostoColumns())
            defs << c.name + (c.kind == Kind::Integer ? QStringLiteral(" INTEGER")
                              : c.kind == Kind::Real  ? QStringLiteral(" REAL")
                                                      : QStringLiteral(" TEXT"));
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE TABLE posto (%1)").arg(defs.join(u','))))
            throw kvl::Error(q.lastError().text());
        kvl::ImportTable(db, QStringLiteral("posto"), file, kvl::TableFileFormat::Xml);
        // Naming the columns fixes their order, which lets the loop below read them by position
        // and match the names sent with the upload.
        if (!q.exec(QStringLiteral("SELECT %1 FROM posto")
                        .arg(StationCalls::PostoColumnNames().join(u','))))
            throw kvl::Error(q.lastError().text());
        while (q.next()) {
            Row row;
            // Each value goes through ToWire(), so a row holds what the link sends and not what
            // SQLite returned.
            for (int c = 0; c < int(StationCalls::PostoColumns().size()); ++c)
                row << ToWire(q.value(c));
            rows << row;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("postsim"));
    return rows;
}

// A rejected row does not end the run: it is listed with its reason, and the caller carries on
// with the next batch.
void printWritten(const QString& what, const Client::Written& w) {
    print(
        QStringLiteral("%1: %2 rows, %3 rejected").arg(what).arg(w.written).arg(w.rejected.size()));
    for (const Rejected& r : w.rejected)
        print(QStringLiteral("  rejected %1: %2").arg(r.idx, r.reason));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("A stand-in timing post on the station data link."));
    cli.addHelpOption();
    cli.addOptions({
        {"host", "Station server address (default 127.0.0.1).", "host", "127.0.0.1"},
        {"port", "Data link port (default 2212).", "port", QString::number(kStationPort)},
        {"name", "The post's name.", "name"},
        {"key-file", "File holding the station key as Setup shows it.", "file"},
        {"pull", "Pull batt, linkBatt, nomi, linkTransp and imposta; print their counts."},
        {"upload", "Upload this many generated passings.", "count"},
        {"upload-file", "Upload the passings of a post's posto.txt.", "file"},
        {"delete", "Delete this passing (idx); may be repeated.", "idx"},
    });
    cli.process(app);

    // The key is read and checked before any connection is made. Problems found here exit with 2,
    // while a failure on the link exits with 1.
    QFile keyFile(cli.value(QStringLiteral("key-file")));
    if (!keyFile.open(QIODevice::ReadOnly)) {
        std::fputs("postsim: --key-file names no readable file (see --help)\n", stderr);
        return 2;
    }
    const QByteArray key = KeyFromText(QString::fromUtf8(keyFile.readAll()));
    if (key.isEmpty()) {
        std::fputs("postsim: the key file holds no station key\n", stderr);
        return 2;
    }
    const QString name = cli.value(QStringLiteral("name"));
    Client client(cli.value(QStringLiteral("host")),
                  quint16(cli.value(QStringLiteral("port")).toUInt()), name, key);
    // Any call that throws kvl::Error skips all the steps after it, so a failed upload also means
    // no deletions.
    try {
        // The session must be opened before the calls below. Its number is printed as eight hex
        // digits, e.g. 0x1A2B as 00001A2B.
        print(QStringLiteral("session %1")
                  .arg(QString::number(client.open(), 16).toUpper().rightJustified(8, u'0')));
        if (cli.isSet(QStringLiteral("pull"))) {
            for (const QString& table : StationCalls::PullTables()) {
                const Client::Table t = client.pullTable(table);
                print(QStringLiteral("%1: %2 rows, %3 columns")
                          .arg(table)
                          .arg(t.rows.size())
                          .arg(t.columns.size()));
            }
        }
        // Both upload options may be given together; their rows join one list, generated ones
        // first, and are cut into batches as a whole.
        QList<Row> rows;
        if (cli.isSet(QStringLiteral("upload")))
            rows << generated(cli.value(QStringLiteral("upload")).toInt(), name);
        if (cli.isSet(QStringLiteral("upload-file")))
            rows << fromFile(cli.value(QStringLiteral("upload-file")));
        // With batches of 101, 250 rows go out as 101, 101 and 48, since mid() stops at the end of
        // the list. An empty list makes no call.
        for (qsizetype at = 0; at < rows.size(); at += kMaxRows)
            printWritten(
                QStringLiteral("upload"),
                client.upsertPosto(StationCalls::PostoColumnNames(), rows.mid(at, kMaxRows)));
        // Deleting comes last, so a passing uploaded from a file in this run can be deleted in the
        // same run.
        const QStringList idx = cli.values(QStringLiteral("delete"));
        if (!idx.isEmpty())
            printWritten(QStringLiteral("delete"), client.deletePosto(idx));
        client.close();
    } catch (const kvl::Error& e) {
        std::fprintf(stderr, "postsim: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
