/*
 * Backs an editable grid of penalties with the table impena, writing each accepted cell edit to
 * the database at once. Reload fills rows_ from the table, data turns those rows into display or
 * editor values, and setData checks a new value on a copy of the row before it updates the stored
 * row or inserts the waiting one. SQL statements address a row by idx, while ordProg only gives
 * its place in the list. Operations that change that order run in a transaction and then read the
 * table again, because they touch the numbers of other rows too.
 */
#include "PenaltyListModel.h"

#include "Manager/data/SetupRules.h"

#include "Common/db/Script.h"
#include "Common/util/TimeConv.h"

#include <QSqlQuery>
#include <QTime>

namespace kvlmanager {

namespace {

const QString InsertPenalty =
    QStringLiteral("INSERT INTO impena (idx, ordProg, titolo, testo, tempo, giri, posiz, tpAuto) "
                   "VALUES (:idx, :ordProg, :titolo, :testo, :tempo, :giri, :posiz, :tpAuto)");

// The keys are the placeholder names without their colon and serve both the INSERT and the UPDATE
// in setData. The UPDATE does not set ordProg, so editing a cell cannot move a row.
QVariantMap valuesOf(const PenaltyListModel::Penalty& p) {
    return {{QStringLiteral("idx"), p.idx},       {QStringLiteral("ordProg"), p.ordProg},
            {QStringLiteral("titolo"), p.titolo}, {QStringLiteral("testo"), p.testo},
            {QStringLiteral("tempo"), p.tempo},   {QStringLiteral("giri"), p.giri},
            {QStringLiteral("posiz"), p.posiz},   {QStringLiteral("tpAuto"), p.tpAuto}};
}

// Blank input counts as 0, so clearing a cell resets it. Otherwise the whole trimmed text must be
// an integer: " 12 " gives 12, while "1.5" or "abc" gives no value. Negative numbers pass.
std::optional<int> wholeNumber(const QVariant& value) {
    const QString t = value.toString().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

PenaltyListModel::PenaltyListModel(TDataB& dataB, QObject* parent)
    : RowListModel(dataB, &Penalty::ordProg, parent) {}

QString PenaltyListModel::AutoHint() {
    //% "Enabling the automatic penalty"
    return qtTrId("setup.IDS15");
}

QString PenaltyListModel::TextHint() {
    //% "Text of the penalty notice. It may hold:\n"
    //% "<name> competitor name\n"
    //% "<nick> competitor nickname\n"
    //% "<time> time applied\n"
    //% "<time2> time applied with description\n"
    //% "<laps> laps applied\n"
    //% "<laps2> laps applied with description\n"
    //% "<pos> positions applied\n"
    //% "<pos2> positions applied with description"
    return qtTrId("setup.IDS14");
}

// A valid parent is a cell, and cells in a table have no children.
int PenaltyListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PenaltyListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    const Penalty& p = rows_[index.row()];
    const bool edit = role == Qt::EditRole;
    if (role == Qt::DisplayRole || edit) {
        switch (index.column()) {
        case colTitolo:
            return p.titolo;
        case colTempo:
            // A time of 0 has an empty display text, so the editor is given "00:00:00" to start
            // from.
            if (edit)
                return PenaltyTimeText(p.tempo).isEmpty() ? QStringLiteral("00:00:00")
                                                          : PenaltyTimeText(p.tempo);
            return PenaltyTimeText(p.tempo);
        case colGiri:
            return p.giri;
        case colPosiz:
            return p.posiz;
        case colAuto:
            // Stored values other than 1 count as off: the editor gets index 0 for them.
            return edit ? QVariant(p.tpAuto == 1 ? 1 : 0) : QVariant(PenaltyAutoDisplay(p.tpAuto));
        case colTesto:
            return p.testo;
        }
    }
    if (role == Qt::ToolTipRole) {
        if (index.column() == colAuto)
            return AutoHint();
        if (index.column() == colTesto)
            return TextHint();
    }
    return QVariant();
}

QVariant PenaltyListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::ToolTipRole)
        return section == colAuto ? AutoHint() : section == colTesto ? TextHint() : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case colTitolo:
        //% "Title"
        return qtTrId("setup.colTitolo");
    case colTempo:
        //% "Time"
        return qtTrId("setup.colTempo");
    case colGiri:
        //% "Laps"
        return qtTrId("setup.colGiri");
    case colPosiz:
        //% "Positions"
        return qtTrId("setup.colPosiz");
    case colAuto:
        //% "Auto"
        return qtTrId("setup.colAuto");
    // Takes the text column and also a section number outside the enum.
    default:
        //% "Penalty text"
        return qtTrId("setup.colTesto");
    }
}

Qt::ItemFlags PenaltyListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags; // the root holds the rows, it is no cell
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// Reads into a local list, so a query that fails halfway leaves rows_ whole and the grid is reset
// to the rows it already had. The selected columns stand in the field order of PenaltyRow, because
// the braces below fill it by position. Sorting by idx after ordProg keeps rows with equal numbers
// in a stable order.
void PenaltyListModel::Reload() {
    QList<Penalty> rows;
    const bool ok = attempt([&] {
        QSqlQuery q = kvl::Exec(db(), QStringLiteral("SELECT idx, ordProg, titolo, testo, tempo, "
                                                     "giri, posiz, tpAuto FROM impena ORDER BY "
                                                     "ordProg, idx"));
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toDouble(), q.value(5).toInt(),
                         q.value(6).toInt(), q.value(7).toInt()});
    });
    resetRows(ok ? rows : rows_);
}

bool PenaltyListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_.size())
        return false;
    const int row = index.row();
    // Edits go into a copy, so a refused value or a failed statement leaves the shown row as it
    // was.
    Penalty p = rows_[row];
    switch (index.column()) {
    case colTitolo:
        p.titolo = value.toString();
        break;
    case colTesto:
        p.testo = value.toString();
        break;
    case colTempo: {
        std::optional<double> t;
        // tempo is a fraction of a day: 06:00:00 is 21,600,000 ms of 86,400,000 and gives 0.25.
        // Other value types are parsed from their text.
        if (value.typeId() == QMetaType::QTime)
            t = value.toTime().msecsSinceStartOfDay() / kvl::MsPerDay;
        else
            t = ParsePenaltyTime(value.toString());
        if (!t) {
            //% "%1 is not a time (hh:mm:ss)."
            emit refused(qtTrId("setup.notATime").arg(value.toString().trimmed()));
            return false;
        }
        p.tempo = *t;
        break;
    }
    case colGiri:
    case colPosiz: {
        // Laps and positions share the same parsing; the column decides below which field takes
        // the number.
        const std::optional<int> n = wholeNumber(value);
        if (!n) {
            emit refused(NotANumberText(value.toString()));
            return false;
        }
        (index.column() == colGiri ? p.giri : p.posiz) = *n;
        break;
    }
    case colAuto: {
        // The value may be a list index or one of the list's texts. An unknown text gives -1 from
        // indexOf and is rejected below without a refused signal.
        bool isIndex = false;
        int choice = value.toInt(&isIndex);
        if (!isIndex)
            choice = int(PenaltyAutoTexts().indexOf(value.toString()));
        if (choice < 0 || choice >= PenaltyAutoTexts().size())
            return false;
        p.tpAuto = choice;
        break;
    }
    default:
        return false;
    }

    // A row already in the table is updated in place. rows_ follows only after the statement has
    // succeeded, so grid and table stay in step.
    if (row != PendingRow()) {
        const bool ok = attempt([&] {
            kvl::Exec(db(),
                      QStringLiteral("UPDATE impena SET titolo = :titolo, testo = :testo, tempo = "
                                     ":tempo, giri = :giri, posiz = :posiz, tpAuto = :tpAuto "
                                     "WHERE idx = :idx"),
                      valuesOf(p));
        });
        if (ok) {
            rows_[row] = p;
            rowChanged(row);
        }
        return ok;
    }

    // The first accepted edit of the waiting row stores it. Making room, choosing the number and
    // inserting share one transaction, so the order numbers are not shifted without the new row
    // arriving.
    const bool ok = attempt([&] {
        const QSqlDatabase d = db();
        kvl::Transaction tx(d);
        // With a position to insert before, the rows from there on move up by one. For stored
        // numbers 1, 2, 3 and pendingBefore_ 2, the old 2 and 3 become 3 and 4 and the new row
        // takes 2.
        if (pendingBefore_ > 0) {
            kvl::Exec(d,
                      QStringLiteral("UPDATE impena SET ordProg = ordProg + 1 WHERE ordProg >= :o"),
                      {{QStringLiteral("o"), pendingBefore_}});
            p.ordProg = pendingBefore_;
        } else {
            // Otherwise the row goes last, one above the highest number; COALESCE makes that 1 in
            // an empty table.
            p.ordProg =
                kvl::Value(d, QStringLiteral("SELECT COALESCE(MAX(ordProg), 0) + 1 FROM impena"))
                    .toInt();
        }
        p.idx = NewGuid(d);
        kvl::Exec(d, InsertPenalty, valuesOf(p));
        tx.commit();
    });
    // The insert may have renumbered other rows, so the whole list is read again, with the new idx
    // to find the row by.
    if (ok)
        reloadAt(p.idx);
    return ok;
}

// Exchanges the order numbers of two neighbours. Moving B up from A=1, B=2 first writes 2 to A,
// then 1 to B. Nothing moves while a new row waits, since that row has no stored idx to address,
// and the given row number is returned unchanged.
int PenaltyListModel::Move(int row, bool up) {
    if (row < 0 || row >= rows_.size() || HasPending())
        return row;
    const int other = up ? row - 1 : row + 1;
    if (other < 0 || other >= rows_.size())
        return row;
    const Penalty a = rows_[row];
    const Penalty b = rows_[other];
    const bool ok = attempt([&] {
        const QSqlDatabase d = db();
        kvl::Transaction tx(d);
        const QString sql = QStringLiteral("UPDATE impena SET ordProg = :o WHERE idx = :idx");
        kvl::Exec(d, sql, {{QStringLiteral("o"), a.ordProg}, {QStringLiteral("idx"), b.idx}});
        kvl::Exec(d, sql, {{QStringLiteral("o"), b.ordProg}, {QStringLiteral("idx"), a.idx}});
        tx.commit();
    });
    // Runs after a failure as well, so the grid shows what the table holds. The return value then
    // comes from looking up the idx, not from assuming that the swap worked.
    reloadAt(a.idx);
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].idx == a.idx)
            return i;
    // Reached only when the moved row is not in the reloaded list.
    return ok ? other : row;
}

// Time, laps and positions alone do not call for a question, and neither does a row number without
// a row.
bool PenaltyListModel::NeedsConfirmation(int row) const {
    const Penalty* p = RowAt(row);
    return p && (!p->titolo.isEmpty() || !p->testo.isEmpty());
}

// Removes only the table row; rows_ is not touched here and a database error passes to the caller.
// The gap left in ordProg does no harm, as the numbers are only compared for order.
void PenaltyListModel::deleteStored(int row) {
    kvl::Exec(db(), QStringLiteral("DELETE FROM impena WHERE idx = :idx"),
              {{QStringLiteral("idx"), rows_[row].idx}});
}

bool PenaltyListModel::DeleteAll() {
    const bool ok = attempt([&] { kvl::Exec(db(), QStringLiteral("DELETE FROM impena")); });
    // Reads the table again whether or not the delete worked, so the grid reflects its real
    // content.
    Reload();
    return ok;
}

} // namespace kvlmanager
