#pragma once

// The field selection of a field tree of the prints page and the one rule every print builds
// from it: sort keys, the page-break variables saltop1..n, the group columns cambio1..cambio6 and
// a filter whose values are bound, never written into the SQL.

#include "Common/util/Error.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kvlmanager {

class TDataB;

struct FieldEntry {
    QString caption; // as the tree shows it
    bool pageBreak = false;
    QString value; // the chosen value; only when hasValue
    bool hasValue = false;
};

using FieldSelection = QList<FieldEntry>;

// A caption that names no column of `nomi`; the prints report it as a build error (kind 3).
class FieldSelectionError : public kvl::Error {
public:
    using kvl::Error::Error;
};

struct FieldRule {
    QStringList columns;                   // of `nomi`, entry by entry
    QStringList sortKeys;                  // "N.column", entry by entry
    QList<QPair<QString, QString>> saltop; // saltop1.. = "-1" / "0"
    QStringList cambio;                    // six column names, "" past the entries
    QStringList conditions;                // each "CAST(N.column AS TEXT) = :fk"
    QVariantMap bindings;                  // the values of the conditions
    // The sort keys followed by `last` (e.g. "R.posiz"), as an ORDER BY list.
    QString order(const QString& last) const;
};

// The column of `nomi` that a caption of the field list stands for; empty when there is none.
QString NomiColumn(const TDataB& dataB, const QString& caption);

// Throws FieldSelectionError naming the caption when a caption gives no column of `nomi`.
FieldRule BuildFieldRule(const TDataB& dataB, const FieldSelection& selection);

} // namespace kvlmanager
