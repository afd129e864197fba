#pragma once

// A dataset that templates read rows from ([Name.field]). The engine goes through it forwards:
// first(), then value() of the current row, next() until eof(). first() may run its query again.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace kvl::report {

class Dataset {
public:
    virtual ~Dataset() = default;
    // Each throws ReportError on failure.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QStringList fields() const = 0;
    // The index of a field, compared without regard to case; -1 when there is none.
    virtual int fieldIndex(const QString& name) const;
    // The current row's value of a field; a null value when there is no current row.
    virtual QVariant value(int field) const = 0;
};

} // namespace kvl::report
