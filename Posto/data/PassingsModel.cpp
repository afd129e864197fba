/*
 * Holds the passings of one heat in memory and serves them to a table view as texts, colours and
 * hints. Refresh rereads the whole heat and TakeNewRows fetches just what lies beyond lastRowid_,
 * the highest rowid taken so far; both go through query, so they share the heat and the invalid
 * filter. Rows are kept in prog order, and the incremental path falls back to Refresh when new
 * rows do not fit at the end. Freezing stops TakeNewRows, and thawing catches up with a full
 * reload.
 */
#include "PassingsModel.h"

#include "PassingEditor.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/TextUtil.h"
#include "Common/util/Translation.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cstdlib>

namespace kvlposto {

namespace {

// Times are built in UTC, so the stored value is shown as it stands, without a shift to the local
// time zone.
const QDateTime& epoch() {
    static const QDateTime e(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    return e;
}

QString withSeparator(QString text, QChar sep) {
    if (sep != QLatin1Char(':'))
        text.replace(QLatin1Char(':'), sep);
    return text;
}

} // namespace

PassingsModel::PassingsModel(std::function<QSqlDatabase()> db, QObject* parent)
    : QAbstractTableModel(parent), db_(std::move(db)) {}

// With a positive afterRowid the SQL reads "+idBatt": the unary plus keeps SQLite from using an
// index on that column and leaves the rowid range to drive the search. With 0 the whole heat is
// wanted, and the plain column allows the index.
QList<PassingRow> PassingsModel::query(qint64 afterRowid) {
    QList<PassingRow> out;
    if (heat_.isEmpty())
        return out;
    // The new rows of a long day are found by their rowid, not by walking the heat's index.
    QString sql = QStringLiteral(
                      "SELECT rowid, idx, prog, idNome, transp, giro, usRx, corrT, hits, strength, "
                      "batLow, invalid, manu, toSend, nota FROM posto WHERE %1idBatt = :idBatt AND "
                      "rowid > :after")
                      .arg(afterRowid > 0 ? QStringLiteral("+") : QString());
    if (hideInvalid_)
        sql += QStringLiteral(" AND invalid = FALSE");
    sql += QStringLiteral(" ORDER BY prog");
    QSqlQuery q = kvl::Exec(
        db_(), sql, {{QStringLiteral("idBatt"), heat_}, {QStringLiteral("after"), afterRowid}});
    while (q.next()) {
        PassingRow r;
        r.rowid = q.value(0).toLongLong();
        r.idx = q.value(1).toString();
        r.prog = q.value(2).toInt();
        r.idNome = q.value(3).toInt();
        r.transp = q.value(4).toInt();
        r.giro = q.value(5).toInt();
        r.usRx = q.value(6).toLongLong();
        r.corrT = q.value(7).toLongLong();
        r.hits = q.value(8).toInt();
        r.strength = q.value(9).toInt();
        r.batLow = q.value(10).toBool();
        r.invalid = q.value(11).toBool();
        r.manu = q.value(12).toBool();
        r.toSend = q.value(13).toBool();
        r.nota = q.value(14).toString();
        out << r;
    }
    return out;
}

void PassingsModel::SetFilter(const QString& heatId, bool hideInvalid) {
    heat_ = heatId;
    hideInvalid_ = hideInvalid;
    Refresh();
}

// A failed query is treated like an empty heat: the grid is emptied and lastRowid_ returns to 0,
// so the next TakeNewRows asks for all rows again.
void PassingsModel::Refresh() {
    QList<PassingRow> rows;
    try {
        rows = query(0);
    } catch (const kvl::Error&) {
        // No database: an empty grid, as without a heat.
    }
    // The rows come in prog order, so the last one need not have the highest rowid; the maximum
    // has to be searched.
    qint64 last = 0;
    for (const PassingRow& r : rows)
        last = std::max(last, r.rowid);
    // The same rows in the same order (an upload cleared toSend, a note changed): they change in
    // place, so that the operator's selection and position stay.
    bool same = !rows_.isEmpty() && rows_.size() <= rows.size();
    // The old rows must be a prefix of the new ones: a, b followed by a, b, c updates two rows and
    // inserts one, while a, c resets the model and with it the view's selection.
    for (qsizetype i = 0; same && i < rows_.size(); ++i)
        same = rows_[i].idx == rows[i].idx;
    if (same) {
        const qsizetype old = rows_.size();
        for (qsizetype i = 0; i < old; ++i)
            rows_[i] = rows[i];
        emit dataChanged(index(0, 0), index(int(old) - 1, ColumnCount - 1));
        if (rows.size() > old) {
            // Qt needs the insertion announced before the list grows and closed afterwards, with
            // the first and last new row numbers, both inclusive.
            beginInsertRows({}, int(old), int(rows.size()) - 1);
            for (qsizetype i = old; i < rows.size(); ++i)
                rows_ << rows[i];
            endInsertRows();
        }
    } else {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    lastRowid_ = last;
    emit refreshed();
}

void PassingsModel::TakeNewRows() {
    if (frozen_ || heat_.isEmpty())
        return;
    QList<PassingRow> added;
    try {
        added = query(lastRowid_);
    } catch (const kvl::Error&) {
        // Rows and lastRowid_ stay as they were, so the next call asks for the same range again.
        return;
    }
    if (added.isEmpty())
        return;
    // The intake only appends at the end of the heat; anything else asks for a whole reload.
    if (!rows_.isEmpty() && added.first().prog <= rows_.last().prog) {
        // Testing the first new row is enough because the batch is sorted by prog. If the grid
        // ends at prog 12 and the batch starts at 12 or lower, appending would break the order.
        // Refresh also sets lastRowid_, so nothing of the batch is added here.
        Refresh();
        return;
    }
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + added.size() - 1));
    for (const PassingRow& r : added) {
        lastRowid_ = std::max(lastRowid_, r.rowid);
        rows_ << r;
    }
    endInsertRows();
    emit refreshed();
}

void PassingsModel::SetFrozen(bool frozen) {
    if (frozen_ == frozen)
        return;
    frozen_ = frozen;
    // Rows skipped while frozen, and changes to rows already shown, are picked up together by the
    // full reload.
    if (!frozen_)
        Refresh();
}

// The new map replaces the old one even when the query fails; the name cells then show bare ids
// until a later call succeeds.
void PassingsModel::ReloadCompetitors() {
    QHash<int, QString> names;
    try {
        QSqlQuery q = kvl::Exec(db_(), QStringLiteral("SELECT idx, numGara, nome, cognome FROM "
                                                      "nomi"));
        while (q.next())
            names.insert(q.value(0).toInt(),
                         PassingEditorLogic::CompetitorEntry(
                             q.value(1).toString(), q.value(2).toString(), q.value(3).toString()));
    } catch (const kvl::Error&) {
    }
    names_ = std::move(names);
    // Just the name column depends on the map, so the other cells need no repaint. The rows test
    // keeps index from being asked for a last row of -1.
    if (!rows_.isEmpty())
        emit dataChanged(index(0, ColIdNome), index(int(rows_.size()) - 1, ColIdNome));
}

int PassingsModel::rowOf(const QString& idx) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].idx == idx)
            return i;
    return -1;
}

// A table has no child rows, so a valid parent must give 0, here and in columnCount.
int PassingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int PassingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PassingsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColProg:
        return QStringLiteral("Progress");
    case ColIdNome:
        //% "Name"
        return qtTrId("posto.main.colName");
    case ColTransp:
        return QStringLiteral("Transp.");
    case ColGiro:
        //% "Passing"
        return qtTrId("posto.main.colPassing");
    case ColUsRx:
        return QStringLiteral("Ora Rx");
    case ColHits:
        return QStringLiteral("Hits");
    case ColStrength:
        return QStringLiteral("Strength");
    case ColBatLow:
        return QStringLiteral("Battery");
    case ColNota:
        //% "Note"
        return qtTrId("posto.main.colNote");
    default:
        return {};
    }
}

// Ids of zero or below give an empty cell; a positive id without a loaded name is shown as its
// number.
QString PassingsModel::competitorText(int idNome) const {
    if (idNome <= 0)
        return QString();
    const auto it = names_.constFind(idNome);
    return it == names_.constEnd() ? QString::number(idNome) : *it;
}

// usRx is in microseconds and is cut to milliseconds: 3661234567 gives 3661234 ms, shown as
// 01:01:01.234.
QString PassingsModel::UsRxText(qint64 usRx, QChar sep) {
    return withSeparator(epoch().addMSecs(usRx / 1000).toString(QStringLiteral("hh:mm:ss.zzz")),
                         sep);
}

QString PassingsModel::CellText(int r, int column) const {
    const PassingRow& p = rows_.at(r);
    switch (column) {
    case ColProg:
        return QString::number(p.prog);
    case ColIdNome:
        return competitorText(p.idNome);
    case ColTransp:
        return p.transp == 1   ? QStringLiteral("FC1")
               : p.transp == 2 ? QStringLiteral("FC2")
               : p.transp == 0 ? QString()
                               : QString::number(p.transp);
    case ColGiro:
        // The lap number is left blank when it is 0, when the passing is invalid, and for ids
        // below -100000, which MenuEnabling also treats apart.
        return p.giro == 0 || p.idNome < -100000 || p.invalid ? QString() : QString::number(p.giro);
    case ColUsRx:
        return p.usRx == 0 ? QString() : UsRxText(p.usRx, sep_);
    case ColHits:
        return p.hits < 1 ? QString() : QString::number(p.hits);
    case ColStrength:
        return p.strength < 1 ? QString() : QString::number(p.strength);
    case ColBatLow:
        return p.batLow ? QStringLiteral("Low") : QString();
    case ColNota:
        return p.nota;
    default:
        return QString();
    }
}

QVariant PassingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const PassingRow& p = rows_.at(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), c);
    case Qt::TextAlignmentRole:
        return c == ColIdNome || c == ColUsRx || c == ColNota || c == ColBatLow
                   ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter))
                   : QVariant(int(Qt::AlignCenter));
    case TextColorRole:
        // Tested before the invalid state, so a low battery stays red in an invalid row while that
        // row's other cells turn grey.
        if (c == ColBatLow && p.batLow)
            return kRed;
        if (p.invalid && c != ColBatLow)
            return kGrey;
        return {};
    case BackgroundRole:
        if (c == ColUsRx && p.toSend && !station_.isEmpty())
            return kNotSent;
        return {};
    case FontStyleRole: {
        // The bits add up: the battery cell of an invalid row with a low battery gets 1 + 8 = 9.
        int style = 0;
        if (c == ColBatLow && p.batLow)
            style |= 1;
        if (p.invalid)
            style |= 8;
        return style;
    }
    default:
        return {};
    }
}

QString PassingsModel::CellHint(int r, int column, const QList<int>& selectedRows) const {
    if (column != ColUsRx || r < 0 || r >= rows_.size())
        return QString();
    QString hint = withSeparator(epoch()
                                     .addMSecs(rows_.at(r).usRx / 1000)
                                     .toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz")),
                                 sep_);
    if (selectedRows.size() == 2 && selectedRows[0] < rows_.size() &&
        selectedRows[1] < rows_.size()) {
        // Times of 10500000 and 12750000 differ by 2250 ms, whichever row was selected first. The
        // difference is capped at INT32_MAX below, before it is narrowed to 32 bits.
        const qint64 diff =
            std::llabs(rows_.at(selectedRows[0]).usRx - rows_.at(selectedRows[1]).usRx) / 1000;
        hint +=
            QStringLiteral("\nDiff: ") +
            withSeparator(kvl::MsToText(qint32(std::min<qint64>(diff, INT32_MAX)), 1, false, false),
                          sep_);
    }
    return hint;
}

QString PassingsModel::TotalText() const {
    return rows_.isEmpty() ? QString() : QStringLiteral("Tot.: %1").arg(rows_.size());
}

// The commands that act on one passing need exactly one existing row selected; inValid needs just
// a loaded heat, so it stays enabled for several rows or none.
PassingMenu PassingsModel::MenuEnabling(bool heatLoaded, const QList<int>& selectedRows) const {
    PassingMenu m;
    const bool single = heatLoaded && selectedRows.size() == 1 && selectedRows[0] >= 0 &&
                        selectedRows[0] < rows_.size();
    if (single) {
        const PassingRow& p = rows_.at(selectedRows[0]);
        // Enabled for an id below -100000 or for transponders 1 and 2, the ones CellText shows as
        // FC1 and FC2.
        m.assDissFC = p.idNome < -100000 || p.transp == 1 || p.transp == 2;
        m.delMan = p.manu;
    }
    m.addLap = m.assegna = m.sgancia = m.nota = m.modPasso = single;
    m.inValid = heatLoaded;
    return m;
}

// Wheel movement of 100 or less either way is ignored. A usual notch of 120 moves the size by one
// point: at 12, -120 gives 13 and +120 gives 11, and at either limit the size stays.
int PassingsModel::Zoom(int size, int delta, bool alt) {
    if (!alt)
        return size;
    if (delta < -100 && size < kMaxFont)
        return size + 1;
    if (delta > 100 && size > kMinFont)
        return size - 1;
    return size;
}

} // namespace kvlposto
