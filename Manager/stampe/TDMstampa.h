#pragma once

// The print data module: the datasets through which every print template reads the race
// database, the answers to the templates' variables, the user function FormatUS and the weather
// picture of a heat print. It owns no print; the prints (StampeCore) fill its datasets and run
// the templates. Every statement is built anew from fixed parts on each run: no SQL text is kept
// rewritten between prints, columns come only from known names and values are always bound.

#include "Common/report/SqlDataset.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

namespace kvl::report {
class Report;
}

namespace kvlmanager {

class TDataB;

// The parts of a statement that a print may choose: the group columns cambio1..cambio6 (column
// names of `nomi`, already checked; empty: the empty text), conditions added to the fixed WHERE
// (with their own bound values) and the ORDER BY list.
struct StatementParts {
    QStringList cambio;
    QStringList conditions;
    QVariantMap bindings;
    QString order;
    bool startLine = false; // "PosYL": the start line in place of the yellow line
    QString extra;          // "Result": the column of `nomi` shown as `altro`, empty for none
};

class TDMstampa {
public:
    explicit TDMstampa(TDataB& dataB);
    ~TDMstampa();
    TDMstampa(const TDMstampa&) = delete;
    TDMstampa& operator=(const TDMstampa&) = delete;

    // The user names of the datasets a template may read, in a fixed order.
    static const QStringList& DatasetNames();
    // The dataset of that user name; throws kvl::Error for any other name.
    kvl::report::SqlDataset& Dataset(const QString& name);
    // Builds the dataset's statement anew from its fixed parts and the print's choices, closing
    // it and dropping earlier bindings; the parameters that never change (lap kinds, the second
    // loop's mark, team and competitor 0) are bound already.
    void Build(const QString& name, const StatementParts& parts = {});
    // Closes, binds and opens; throws kvl::report::ReportError when the query fails.
    void Open(const QString& name, const QVariantMap& bindings);

    // Registers every dataset (with who opens it), the variable resolver, FormatUS and the
    // follow-up of "Classifica" on `report`. The engine closes none: the templates of a chain read
    // the same datasets one after the other, and CloseAfterReport() closes them after the last.
    void AttachTo(kvl::report::Report& report);
    void CloseAfterReport();

    // The value of a report variable; never throws.
    QVariant GetValue(const QString& name) const;
    // Microseconds as text -> "hh:nn:ss.zzz" (hours of the day); no number gives zero.
    static QString FormatUS(const QString& value);
    // The report text of a combined heat's type; empty for NULL, 0 and types without one.
    static QString DescMerge(const QVariant& tpMerge);

    // Writes the picture of a heat's weather text as "meteo.png" into the temporary folder.
    // Throws kvl::Error when the file cannot be written.
    void SaveWeatherPicture(const QString& meteo);
    QString WeatherFile() const;
    // The captions of the heat editor's weather picker, from index 1.
    static const QStringList& WeatherCaptions();
    // 0 (placeholder) for an empty or unknown text, else 1..6.
    static int WeatherIndex(const QString& meteo);
    // Picture 0 is a 16x16 placeholder, 1 to 6 the 96x96 weather pictures.
    static QImage WeatherPicture(int number);

    // The variables of the report being run (name, value); names are matched without case.
    QList<QPair<QString, QString>> ReportVariables;
    // Answer besttime, bestname and bestnick; nothing sets them.
    QString BestTime, BestName, BestNick;

private:
    TDataB& dataB_;
    std::map<QString, std::unique_ptr<kvl::report::SqlDataset>> datasets_; // by lower-case name
};

} // namespace kvlmanager
