/*
 * Turns the captions chosen in a field tree into the pieces of a statement, resolving each one
 * through NomiColumn and leaving the chosen values as bindings for the caller to hand on.
 */
#include "Manager/stampe/FieldSelection.h"

#include "Manager/data/TDataB.h"

#include <QSqlRecord>

namespace kvlmanager {

QString FieldRule::order(const QString& last) const {
    QStringList keys = sortKeys;
    keys << last;
    return keys.join(QStringLiteral(", "));
}

QString NomiColumn(const TDataB& dataB, const QString& caption) {
    // Only a caption of the field list, turned into a column the table really has, reaches SQL.
    const QSqlRecord nomi = dataB.database().record(QStringLiteral("nomi"));
    const QString field = dataB.CaptionToField(caption);
    // QSqlRecord::indexOf ignores case, so the table's own spelling of the name is returned.
    const int index = field.isEmpty() ? -1 : nomi.indexOf(field);
    return index < 0 ? QString() : nomi.fieldName(index);
}

FieldRule BuildFieldRule(const TDataB& dataB, const FieldSelection& selection) {
    FieldRule rule;
    int k = 0;
    for (const FieldEntry& e : selection) {
        // Entries without a value count too, so placeholders can skip: values in entries 1 and 3
        // give f1 and f3.
        ++k;
        const QString column = NomiColumn(dataB, e.caption);
        if (column.isEmpty())
            throw FieldSelectionError(qtTrId("stampe.unknownField").arg(e.caption));
        rule.columns << column;
        rule.sortKeys << QStringLiteral("N.") + column;
        rule.saltop.append({QStringLiteral("saltop%1").arg(k),
                            e.pageBreak ? QStringLiteral("-1") : QStringLiteral("0")});
        if (e.hasValue) {
            const QString param = QStringLiteral("f%1").arg(k);
            rule.conditions << QStringLiteral("CAST(N.%1 AS TEXT) = :%2").arg(column, param);
            rule.bindings.insert(param, e.value);
        }
    }
    // Two entries give two names and four empty texts; a seventh column still sorts but gets no
    // cambio.
    for (int i = 0; i < 6; ++i)
        rule.cambio << (i < rule.columns.size() ? rule.columns[i] : QString());
    return rule;
}

} // namespace kvlmanager
