#pragma once

// The report engine: a template, the datasets and variables it reads, and the preparation of its
// pages. Names of datasets, fields, variables and functions are matched without regard to case;
// a variable that is neither built in ([Page], [TotalPages], [Date], [Line]) nor set goes to the
// resolver, with the name as the template wrote it.

#include "Dataset.h"
#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace kvl::report {

class Report {
public:
    using Resolver = std::function<QVariant(const QString& name)>;
    using Function = std::function<QVariant(const QVariantList& args)>;
    // Called before the rows of a detail band are read for the current master row, so that the
    // caller can aim the detail dataset at it.
    using DetailHook = std::function<void(const QString& master, const QString& detail)>;

    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Each throws ReportError; a failed load keeps no template.
    void load(const QString& path);
    void loadFromData(const QByteArray& xml, const QString& fileName);
    bool isLoaded() const { return loaded_; }
    const ReportTemplate& reportTemplate() const { return template_; }

    // The dataset is not owned. engineOpens: prepare() opens it (otherwise the caller must have
    // opened it); engineCloses: prepare() closes it when done.
    void addDataset(const QString& name, Dataset* dataset, bool engineOpens = true,
                    bool engineCloses = true);
    void clearDatasets();
    void setVariable(const QString& name, const QVariant& value);
    void clearVariables();
    void setResolver(Resolver resolver) { resolver_ = std::move(resolver); }
    void registerFunction(const QString& name, const Function& function);
    void setDetailHook(DetailHook hook) { detailHook_ = std::move(hook); }
    // The value of [Date] (default: when prepare() starts).
    void setDate(const QDateTime& date) { date_ = date; }

    // Lays the report out into `out`: after its pages, or in place of them with clearPages.
    // [TotalPages] counts the pages of `out` (a counting pass runs first when a template asks for
    // it). Throws ReportError naming the line and the object.
    void prepare(PreparedReport& out, bool clearPages = true);

private:
    friend class ReportRun;
    friend void PrepareChain(const std::vector<Report*>&, PreparedReport&);
    struct DatasetEntry {
        QString name;
        Dataset* dataset = nullptr;
        bool engineOpens = true;
        bool engineCloses = true;
    };
    struct AggregateSlot {
        AggregateKind kind;
        std::shared_ptr<const ExprNode> argument;
        int dataBand = -1;   // the band whose rows it counts; -1: none
        int resetGroup = -1; // group header band that starts it again
        bool resetPerPage = false;
    };
    void compile();
    // Returns the number of pages laid out; with `counting` no page is kept.
    int run(PreparedReport& out, int totalPages, bool counting);
    void closeDatasets();

    bool loaded_ = false;
    ReportTemplate template_;
    QString templateFolder_;
    QHash<QString, DatasetEntry> datasets_; // by lower-case name
    QHash<QString, QVariant> variables_;    // by lower-case name
    QHash<QString, Function> functions_;    // by lower-case name
    Resolver resolver_;
    DetailHook detailHook_;
    QDateTime date_;
    std::vector<AggregateSlot> aggregates_;
};

// Prepares several reports as one document: each one's pages after those before it, [Page] and
// [TotalPages] counted over the whole document. Throws ReportError.
void PrepareChain(const std::vector<Report*>& reports, PreparedReport& out);

} // namespace kvl::report
