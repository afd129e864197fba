// The laps of a 24-hour heat printed: rows prepared into pages and written to PDF, with the peak
// memory of each size (run one size per process to compare them:
// --benchmark_filter=PrepareAndPdf/10000 and .../100000), and the preview opened on the result.

#include "Common/report/Report.h"
#include "Common/report/ReportExport.h"
#include "Common/report/SqlDataset.h"
#include "Common/report/ui/ReportPreview.h"
#include "Common/testmain/PeakMemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using namespace kvl::report;

// A4 less two margins of 10 mm leaves 190 mm, the width of the header line and of the footer text.
// The group condition makes one group per kart, and [TotalPages] asks for a counting pass before
// the pages are made, so that pass is part of what is measured.
const QByteArray Template = R"(<?xml version="1.0" encoding="UTF-8"?>
<kvreport version="1">
  <page size="A4" margins="10"/>
  <band type="page-header" height="8">
    <text x="0" y="0" width="120" height="6" font-size="16" bold="true">Storico giri - [evento]</text>
    <line x1="0" y1="7" x2="190" y2="7"/>
  </band>
  <band type="group-header" height="7" condition="[Laps.idNome]">
    <text x="0" y="1" width="120" height="5" bold="true">[Laps.numGara] [Laps.pilota]</text>
  </band>
  <band type="master" dataset="Laps" height="4.5">
    <text x="0" y="0" width="15" height="4" align="right">[Laps.giro]</text>
    <text x="20" y="0" width="25" height="4" align="right">[TimeText([Laps.tempo], 1)]</text>
    <text x="50" y="0" width="30" height="4" align="right">[TimeText([Laps.totale], 2)]</text>
    <text x="85" y="0" width="20" height="4" align="right">[FormatFloat('0.0', [Laps.velocita])]</text>
    <text x="110" y="0" width="60" height="4" html="true">[Laps.nota]</text>
  </band>
  <band type="group-footer" height="6">
    <text x="0" y="0" width="170" height="5" italic="true">[COUNT()] giri, migliore [TimeText(MIN([Laps.tempo]), 1)]</text>
  </band>
  <band type="page-footer" height="6">
    <text x="0" y="0" width="190" height="5" align="center">Pagina [Page] / [TotalPages]</text>
  </band>
</kvreport>
)";

// A race database with `rows` laps of 40 karts over 24 hours, made once per size.
QString LapsDatabase(QTemporaryDir& dir, int rows) {
    const QString path = dir.filePath(QStringLiteral("laps%1.db").arg(rows));
    // Both benchmarks use the 100,000-row file; the second to ask for it finds it here.
    if (QFileInfo::exists(path))
        return path;
    {
        // The inner scope ends db and q before removeDatabase() below, which needs a connection
        // nothing uses any more.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral(
            "CREATE TABLE giri (idNome INTEGER, numGara INTEGER, pilota TEXT, giro INTEGER, "
            "tempo REAL, totale REAL, velocita REAL, nota TEXT)"));
        // One transaction around the inserts; without it SQLite would commit each row separately,
        // which is very slow.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO giri VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const int karts = 40;
        for (int k = 0; k < karts; ++k) {
            double total = 0;
            // 10,000 rows give 250 laps a kart and 100,000 give 2,500; a size that is no multiple
            // of 40 is rounded down.
            const int laps = rows / karts;
            for (int lap = 1; lap <= laps; ++lap) {
                // A lap of 55 to 58.96 seconds, stored as a fraction of a day. For k = 0 and lap =
                // 1 the remainder is 13, 13 / 25.0 is 0.52, so the lap takes 55.52 s.
                const double t = (55.0 + (k * 7 + lap * 13) % 100 / 25.0) / 86400.0;
                total += t;
                q.addBindValue(k + 1);
                q.addBindValue(k + 11);
                q.addBindValue(QStringLiteral("Equipaggio %1").arg(k + 1));
                q.addBindValue(lap);
                q.addBindValue(t);
                q.addBindValue(total);
                q.addBindValue(85.0 + (lap % 50) / 10.0);
                // Laps 97, 194 and so on carry mini-HTML for the template's html text; with 250
                // laps that makes two notes a kart.
                q.addBindValue(lap % 97 == 0
                                   ? QStringLiteral("<B>pit</B> <FONT color=clRed>stop</FONT>")
                                   : QString());
                q.exec();
            }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    return path;
}

// Made on first use and shared by the benchmarks; the folder goes with its databases when the
// process ends normally.
QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

PreparedReport PrepareLaps(const QString& dbPath) {
    // The false keeps database() from opening the connection with the file of an earlier call.
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("laps"), false);
    if (!db.isValid())
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("laps"));
    // A new file name counts from the next open(), so a connection still open from an earlier call
    // is closed first.
    db.close();
    db.setDatabaseName(dbPath);
    db.open();
    // Sorting by idNome keeps a kart's laps together; mixed rows would start a new group at each
    // change of kart.
    SqlDataset laps(db, QStringLiteral("SELECT * FROM giri ORDER BY idNome, giro"));
    Report report;
    report.loadFromData(Template, QStringLiteral("RGiri.kvr"));
    report.addDataset(QStringLiteral("Laps"), &laps);
    report.setVariable(QStringLiteral("evento"), QStringLiteral("24 ore"));
    PreparedReport doc;
    report.prepare(doc);
    // The prepared pages are returned by value and outlive the report and the dataset, which end
    // here.
    return doc;
}

void BM_PrepareAndPdf(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const QString dbPath = LapsDatabase(Folder(), rows);
    const QString pdf = Folder().filePath(QStringLiteral("laps.pdf"));
    // Reset after the database is made, so the peak leaves out the inserts.
    kvl::test::ResetResidentPeak();
    int pages = 0;
    for (auto _ : state) {
        PreparedReport doc = PrepareLaps(dbPath);
        ExportPdf(doc, pdf);
        pages = doc.pageCount();
        state.counters["encoded_MB"] = doc.encodedBytes() / 1048576.0;
    }
    state.counters["pages"] = pages;
    // The counter multiplies the rows by the iterations and divides by the time measured.
    state.counters["rows_per_s"] =
        benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = kvl::test::ResidentPeakBytes() / 1048576.0;
    state.counters["pdf_MB"] = QFileInfo(pdf).size() / 1048576.0;
}
BENCHMARK(BM_PrepareAndPdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The preview of a 100,000-row document opens on its first page only.
void BM_PreviewOpen(benchmark::State& state) {
    // Prepared before the timed loop, so the time is that of opening the preview alone.
    const PreparedReport doc = PrepareLaps(LapsDatabase(Folder(), 100000));
    int drawn = 0;
    for (auto _ : state) {
        ReportPreview preview(doc);
        preview.show();
        // show() leaves the painting to the event loop, so the events are handled before the drawn
        // pages are counted.
        QCoreApplication::processEvents();
        drawn = preview.pagesDrawn();
    }
    state.counters["pages"] = doc.pageCount();
    state.counters["pages_drawn"] = drawn;
}
BENCHMARK(BM_PreviewOpen)->Unit(benchmark::kMillisecond);

} // namespace
