/*
 * Builds the WHERE text and binds its values from the same members. where() and bind() must test
 * kind and idNome alike: a placeholder named in the text but left without its value would break
 * the query.
 */
#include "LapsFilter.h"

namespace kvltime {

namespace {

const QString kFlagRows = QStringLiteral("tipo >= 21 AND tipo <= 29");

void And(QString& condition, const QString& part) {
    if (!condition.isEmpty())
        condition += QStringLiteral(" AND ");
    condition += part;
}

} // namespace

LapsFilter LapsFilter::raceOnly() const {
    LapsFilter f;
    f.backupFC = backupFC;
    return f;
}

QString LapsFilter::where() const {
    QString w = QStringLiteral("idBatt = :idBatt");
    if (!backupFC)
        w += QStringLiteral(" AND (hideFC = FALSE OR transp > 9)");
    QString kindCondition;
    if (kind == kOnlyFlags)
        kindCondition = kFlagRows;
    else if (kind >= 0)
        kindCondition = QStringLiteral("tipo = :tipo");
    QString extra;
    // With kind 3 this gives ((idNome = :idNome AND tipo = :tipo) OR (tipo >= 21 AND tipo <= 29)).
    // The outer brackets keep the OR apart from the ANDs joined around it.
    if (idNome != 0)
        extra = kindCondition.isEmpty()
                    ? QStringLiteral("(idNome = :idNome OR (%1))").arg(kFlagRows)
                    : QStringLiteral("((idNome = :idNome AND %1) OR (%2))")
                          .arg(kindCondition, kFlagRows);
    else
        extra = kindCondition;
    if (!invalids)
        And(extra, QStringLiteral("invalid = FALSE AND invalidMan = FALSE"));
    // Joined after the competitor clause, so it also drops the flag rows that clause lets in.
    if (!flags)
        And(extra, QStringLiteral("tipo NOT IN (21, 22, 23, 24, 25, 26, 27, 28, 29)"));
    if (!extra.isEmpty())
        w += QStringLiteral(" AND ") + extra;
    return w;
}

void LapsFilter::bind(QSqlQuery& q, const QString& idBatt) const {
    q.bindValue(QStringLiteral(":idBatt"), idBatt);
    if (kind >= 0 && kind != kOnlyFlags)
        q.bindValue(QStringLiteral(":tipo"), kind);
    if (idNome != 0)
        q.bindValue(QStringLiteral(":idNome"), idNome);
}

} // namespace kvltime
