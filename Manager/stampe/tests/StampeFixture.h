#pragma once

// A data module on the test's own race database, the print data module and the prints on it, and
// an output that keeps what would have been previewed or printed.

#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/results/tests/ResultsTestKit.h"
#include "Manager/stampe/StampeCore.h"
#include "Manager/stampe/TDMstampa.h"

#include "Common/report/ReportError.h"
#include "Common/report/ReportExport.h"
#include "Common/report/ReportOutput.h"
#include "Common/report/tests/ReportFixture.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace kvlmanager::test {

using kvl::report::test::Listing;

inline Standing Placed(int posiz, int giri = 0) {
    Standing s;
    s.posiz = posiz;
    s.giri = giri;
    return s;
}

class FakeOutput : public kvl::report::ReportOutput {
public:
    struct Print {
        kvl::report::PreparedReport doc;
        QString printer;
        bool dialog;
    };
    void preview(const kvl::report::PreparedReport& doc) override { previews.push_back(doc); }
    bool print(const kvl::report::PreparedReport& doc, const QString& printer,
               bool dialog) override {
        if (!installed.isEmpty() && !installed.contains(printer))
            throw kvl::report::ReportError(
                QStringLiteral("Printer %1 is not installed").arg(printer));
        prints.push_back({doc, printer, dialog});
        return true;
    }
    void design(const QString& path, const PreviewSource&) override { designed << path; }

    std::vector<kvl::report::PreparedReport> previews;
    std::vector<Print> prints;
    QStringList designed;
    QStringList installed; // empty: every name
};

class StampeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataB = StartDataB(&shown);
        // The system's temporary folder is shared by tests running at once; this one is not.
        dataB->tempFolder = qEnvironmentVariable("KORVALIN_HOME") + QStringLiteral("/temp/");
        QDir().mkpath(dataB->tempFolder);
        data = std::make_unique<RaceData>(dataB->database());
        dm = std::make_unique<TDMstampa>(*dataB);
        StampeCore::Hooks hooks;
        hooks.waitEventStatus = [this](const QString& heat) {
            asked << heat;
            return timingAnswer;
        };
        core = std::make_unique<StampeCore>(*dataB, *dm, output, hooks);
        StampeCore::InstallTemplates(dataB->dataFolder);
        core->setPrintDate(QDateTime(QDate(2026, 5, 17), QTime(16, 30)));
    }
    void TearDown() override {
        core.reset();
        dm.reset();
        data.reset();
        dataB.reset();
    }

    // A competitor of the register with the fields the prints show.
    int competitor(const QString& cognome, const QString& nome, const QString& numGara,
                   const QString& citta, const QString& team = QString()) {
        const int id = data->Competitor(cognome, false, team);
        exec(QStringLiteral("UPDATE nomi SET nome = ?, numGara = NULLIF(?, ''), citta = ? WHERE "
                            "idx = ?"),
             {nome, numGara, citta, id});
        return id;
    }
    // The event the prints head their pages with, and its competitors a, b and c.
    void SetUpEvent() {
        dataB->settings().eventTitle = QStringLiteral("Trofeo d'Inverno");
        dataB->settings().eventTrack = QStringLiteral("Pista Azzurra");
        dataB->settings().eventDate = QStringLiteral("17/05/2026");
        a = competitor(QStringLiteral("Rossi"), QStringLiteral("Ada"), QStringLiteral("   3"),
                       QStringLiteral("L'Aquila"));
        b = competitor(QStringLiteral("Bianchi"), QStringLiteral("Bruno"), QStringLiteral("  12"),
                       QStringLiteral("Roma"));
        c = competitor(QStringLiteral("Verdi"), QStringLiteral("Carla"), QStringLiteral("A7"),
                       QStringLiteral("Roma"));
    }
    int a = 0, b = 0, c = 0;

    void exec(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery q(dataB->database());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // The caption under which the field list shows a column of nomi.
    QString caption(const QString& column) const {
        for (const auto& [cap, col] : dataB->nomiCaptions)
            if (col.compare(column, Qt::CaseInsensitive) == 0)
                return cap;
        ADD_FAILURE() << "no caption for " << column.toStdString();
        return QString();
    }
    // The parts of a statement as the prints build them from a field rule.
    static StatementParts Parts(const FieldRule& rule, const QString& last) {
        StatementParts parts;
        parts.cambio = rule.cambio;
        parts.conditions = rule.conditions;
        parts.bindings = rule.bindings;
        parts.order = rule.order(last);
        return parts;
    }
    // Rows of a dataset as "field=value|field=value" lines.
    static QStringList Rows(kvl::report::Dataset& ds, const QStringList& fields) {
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList row;
            for (const QString& f : fields)
                row << ds.value(ds.fieldIndex(f)).toString();
            rows << row.join(u'|');
        }
        return rows;
    }

    // Rows of a query as "value|value" lines.
    QStringList rows(const QString& sql) {
        QSqlQuery q(dataB->database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList out;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << q.value(i).toString();
            out << cols.join(u'|');
        }
        return out;
    }
    // A variable of the last print; "<none>" when it has none of that name.
    QString variable(const QString& name) const {
        for (const auto& [key, value] : core->PrintVariables)
            if (key == name)
                return value;
        return QStringLiteral("<none>");
    }
    // The text of the last previewed document, as pdftotext lays it out (one page or all).
    QString pdfText(int page = 0, const QStringList& extra = {QStringLiteral("-layout")}) {
        EXPECT_FALSE(output.previews.empty());
        if (output.previews.empty())
            return QString();
        QStringList args = extra;
        if (page > 0)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                 << QString::number(page);
        QString text = kvl::report::test::PdfText(
            output.previews.back(), QDir(dataB->tempFolder).filePath(QStringLiteral("print.pdf")),
            args);
        text.replace(dataB->versionText, QStringLiteral("VERSION"));
        return text;
    }
    QString lastName() const {
        return output.previews.empty() ? QString() : output.previews.back().name();
    }

    QStringList shown;
    QStringList asked;
    int timingAnswer = 1;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<RaceData> data;
    std::unique_ptr<TDMstampa> dm;
    FakeOutput output;
    std::unique_ptr<StampeCore> core;
};

} // namespace kvlmanager::test
