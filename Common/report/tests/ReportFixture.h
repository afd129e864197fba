/*
 * Gives the report tests a small database with known contents and ways to look at what a report
 * made of it. ResultsDb fills a SQLite file in its own temporary folder and hands out datasets
 * over it. Listing() turns prepared pages into text, PdfText() reads an exported PDF back through
 * RunTool(), and ExpectGolden() compares such text with a stored file. Datasets hold a copy of the
 * connection, so they must be destroyed before the ResultsDb they came from.
 */
#pragma once

// A race-results fixture in a SQLite file and helpers shared by the report tests.

#include "Common/report/PreparedReport.h"
#include "Common/report/Report.h"
#include "Common/report/ReportExport.h"
#include "Common/report/SqlDataset.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kvl::report::test {

inline QString DataPath(const QString& name) {
    // The two literals are joined at compile time, so the build must define KVL_REPORT_TEST_DATA
    // as a quoted string.
    return QStringLiteral(KVL_REPORT_TEST_DATA "/") + name;
}

inline QByteArray Png(int w, int h, QColor color) {
    // PNG is lossless and this format has no transparency, so tests can compare pixels with the
    // exact colour.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Table r: three classes of 20, 5 and 8 drivers, a time, laps, a mini-HTML note on every fifth
// driver and a flag picture on every odd one.
class ResultsDb {
public:
    ResultsDb() {
        // A new connection name for each fixture: adding a connection under a name in use would
        // replace the one of a fixture still alive.
        const QString name = QStringLiteral("reportfixture%1").arg(++counter());
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db_.setDatabaseName(dir_.filePath(QStringLiteral("race.db")));
        // EXPECT and not ASSERT, because ASSERT returns from the function and a constructor cannot
        // do that.
        EXPECT_TRUE(db_.open());
        exec(QStringLiteral("CREATE TABLE r (classe TEXT, posiz INTEGER, pilota TEXT, tempo REAL, "
                            "giri INTEGER, nota TEXT, bandiera BLOB, idNome INTEGER)"));
        exec(QStringLiteral("CREATE TABLE class (idNome INTEGER, prog INTEGER, descr TEXT)"));
        QSqlQuery q(db_);
        q.prepare(QStringLiteral("INSERT INTO r VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const QByteArray flag = Png(12, 8, QColor(0, 100, 200));
        int id = 0;
        for (const auto& [cls, count] : {std::pair{"KZ2", 20}, {"Mini", 5}, {"OK Junior", 8}}) {
            for (int i = 1; i <= count; ++i) {
                q.addBindValue(QString::fromLatin1(cls));
                q.addBindValue(i);
                q.addBindValue(QStringLiteral("Pilota %1 %2").arg(QLatin1String(cls)).arg(i));
                // A fraction of a day: driver 1 has 60.123 seconds, shown as 1:00.123, and driver
                // 5 has 60.615.
                q.addBindValue((60 + i * 0.123) / 86400.0);
                // Laps run 11, 12, 10, 11 and so on, which gives the sums the tests expect: 221
                // for the 20 drivers of KZ2, 56 for Mini and 89 for OK Junior, 366 together.
                q.addBindValue(10 + i % 3);
                q.addBindValue(i % 5 == 0
                                   ? QStringLiteral("<B>bene</B> <FONT color=clRed>rosso</FONT>")
                                   : QString());
                // Even drivers get a null typed as bytes, so the column holds either a picture or
                // nothing.
                q.addBindValue(i % 2 ? QVariant(flag) : QVariant(QMetaType(QMetaType::QByteArray)));
                // Ids go from 1 to 33 across the classes, so ids 1 to 3 are the first three
                // drivers of KZ2.
                q.addBindValue(++id);
                EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
            }
        }
        // Driver n gets n rows, six in all; both %1 in the text take n, so n = 3 and p = 2 gives
        // "gara 2 di 3".
        for (int n = 1; n <= 3; ++n)
            for (int p = 1; p <= n; ++p)
                exec(QStringLiteral("INSERT INTO class VALUES (%1, %2, 'gara %2 di %1')")
                         .arg(n)
                         .arg(p));
        logo_ = dir_.filePath(QStringLiteral("logo.png"));
        QFile f(logo_);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Png(32, 32, QColor(200, 30, 30)));
    }
    ~ResultsDb() {
        // The order matters: the name is read while db_ still knows it, and db_ is emptied before
        // removeDatabase(), which warns about a connection still in use.
        const QString name = db_.connectionName();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // A copy would close and remove the same connection a second time.
    ResultsDb(const ResultsDb&) = delete;
    ResultsDb& operator=(const ResultsDb&) = delete;

    void exec(const QString& sql) {
        QSqlQuery q(db_);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    QSqlDatabase db() const { return db_; }
    QString logo() const { return logo_; }
    QString dir() const { return dir_.path(); }
    // A new dataset for each call, owned by the caller, with its own query and position. Sorting
    // by class keeps the groups of a report together.
    std::unique_ptr<SqlDataset> results() const {
        return std::make_unique<SqlDataset>(
            db_, QStringLiteral("SELECT * FROM r ORDER BY classe, posiz"));
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    QTemporaryDir dir_;
    QSqlDatabase db_;
    QString logo_;
};

// The items of a prepared report, one line each: page, kind, box in tenths of a millimetre, text.
inline QString Listing(const PreparedReport& doc) {
    QString out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const PreparedPage page = doc.page(p);
        for (const PreparedItem& i : page.items) {
            // Indexed by the item's kind, so the letters must follow the order of that
            // enumeration; a new kind needs a letter here.
            static const char kinds[] = {'T', 'P', 'B', 'L', 'R'};
            out += QStringLiteral("%1 %2 %3,%4,%5,%6")
                       .arg(p + 1)
                       .arg(QLatin1Char(kinds[i.kind]))
                       .arg(i.box.x())
                       .arg(i.box.y())
                       .arg(i.box.width())
                       .arg(i.box.height());
            if (i.kind == PreparedItem::Text)
                out += QLatin1Char(' ') + i.text;
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// Output of a command-line tool; fails the test when it is missing or fails.
inline QByteArray RunTool(const QString& program, const QStringList& args) {
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/setup installs it)";
        return {};
    }
    QProcess p;
    p.start(program, args);
    // waitForFinished() is also false when the program did not start or ran for more than two
    // minutes. The test is marked as failed, but whatever output there is still goes back to the
    // caller.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// The text pdftotext reads from the document written as the PDF `pdf` (with `args` before the
// file names, "-layout" unless given).
inline QString PdfText(const PreparedReport& doc, const QString& pdf,
                       const QStringList& args = {QStringLiteral("-layout")}) {
    ExportPdf(doc, pdf);
    // The "-" in place of an output file makes pdftotext write to its standard output, which
    // RunTool() returns.
    return QString::fromUtf8(
        RunTool(QStringLiteral("pdftotext"), QStringList(args) << pdf << QStringLiteral("-")));
}

// Compares with a golden file of tests/data; KVL_UPDATE_GOLDEN=1 writes it instead.
inline void ExpectGolden(const QString& actual, const QString& goldenName) {
    const QString path = DataPath(goldenName);
    // In this mode nothing is compared, so the new file has to be read through before it is kept.
    if (qEnvironmentVariableIsSet("KVL_UPDATE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual.toUtf8());
        return;
    }
    QFile f(path);
    // ASSERT leaves this function only; the calling test goes on with its next line.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), actual.toStdString());
}

} // namespace kvl::report::test
