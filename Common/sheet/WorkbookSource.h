/*
 * Defines the base that each format reader fills with sheet names and the active index on opening,
 * and through which Workbook then reads single sheets.
 */
#pragma once

// What each file format gives a Workbook (Workbook.h); the readers implement it.

#include "Common/sheet/Workbook.h"

namespace kvl {

class Workbook::Source {
public:
    Source(QString file, SheetLimits limits) : file(std::move(file)), limits(limits) {}
    virtual ~Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Workbook::sheet checks the index against names before calling this.
    virtual Sheet read(int index) = 0;

    QString file;
    SheetLimits limits;
    QStringList names;
    int active = 0;
};

std::unique_ptr<Workbook::Source> OpenXlsx(const QString& file, const SheetLimits& limits);
std::unique_ptr<Workbook::Source> OpenXls(const QString& file, const SheetLimits& limits);
std::unique_ptr<Workbook::Source> OpenCsv(const QString& file, CsvSeparator separator,
                                          const SheetLimits& limits);

} // namespace kvl
