/*
 * Keeps the table gruppi as an editable one-column list in the order of ordine, and adds groups by
 * name for a dialog. Every edit goes to the database first or along with the row, and the list is
 * reloaded when order or ids may have changed. A new group lives as a waiting row, known by
 * PendingRow(), until setData stores it under a name. Database work in the model runs through
 * attempt(), whose result tells whether it went through; deleteStored is the exception.
 */
#include "GroupListModel.h"

#include "Common/db/Script.h"

#include <QSqlQuery>

namespace kvlmanager {

namespace {

// The dialog's own S_addGruppo: an existing name gives 0, not its id.
const kvl::Script S_addGruppo(QStringLiteral("S_addGruppo"), [](kvl::ScriptRun& s) {
    const QVariantMap name{{QStringLiteral("g"), s.in(QStringLiteral("gruppo"))}};
    if (!s.value(QStringLiteral("SELECT idGruppo FROM gruppi WHERE UPPER(gruppo) = UPPER(:g)"),
                 name)
             .isNull()) {
        s.setOut(QStringLiteral("idGruppo"), 0);
        return;
    }
    // MAX over an empty table still gives one row, with NULL, so the first group gets order 1;
    // after orders 1, 2 and 5 the next is 6.
    s.exec(QStringLiteral("INSERT INTO gruppi (gruppo, ordine) "
                          "SELECT :g, COALESCE(MAX(ordine), 0) + 1 FROM gruppi"),
           name);
    s.setOut(QStringLiteral("idGruppo"), s.lastIdentity());
});

} // namespace

// Gives the new id, or 0 both for a name already there and for a failed run.
int AddGroup(const QSqlDatabase& db, const QString& gruppo) {
    QString error;
    const QVariantMap out = S_addGruppo.tryRun(db, {{QStringLiteral("gruppo"), gruppo}}, &error);
    return error.isEmpty() ? out.value(QStringLiteral("idGruppo")).toInt() : 0;
}

GroupListModel::GroupListModel(TDataB& dataB, QObject* parent)
    : RowListModel(dataB, &Group::ordine, parent) {}

int GroupListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GroupListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return rows_[index.row()].gruppo;
    return QVariant();
}

QVariant GroupListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section != colGruppo)
        return QVariant();
    //% "Name"
    return qtTrId("gruppi.colNome");
}

Qt::ItemFlags GroupListModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void GroupListModel::Reload() {
    // Filled apart from rows_, so a query that breaks off halfway leaves the old list in place,
    // not a partial one.
    QList<Group> rows;
    const bool ok = attempt([&] {
        // The id settles equal orders, so the list does not change its sequence from one reload to
        // the next.
        QSqlQuery q = kvl::Exec(db(), QStringLiteral("SELECT idGruppo, gruppo, ordine FROM gruppi "
                                                     "ORDER BY ordine, idGruppo"));
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
    });
    resetRows(ok ? rows : rows_);
}

bool GroupListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_.size())
        return false;
    const int row = index.row();
    // A name of blanks only counts as empty and is refused, for stored and waiting rows alike.
    const QString name = value.toString().trimmed();
    if (name.isEmpty())
        return false;
    if (row != PendingRow()) {
        // Changed on a copy: the list shows the new name only once the table has taken it.
        Group g = rows_[row];
        g.gruppo = name;
        const bool ok = attempt([&] {
            kvl::Exec(db(), QStringLiteral("UPDATE gruppi SET gruppo = :g WHERE idGruppo = :id"),
                      {{QStringLiteral("g"), g.gruppo}, {QStringLiteral("id"), g.idGruppo}});
        });
        if (ok) {
            rows_[row] = g;
            rowChanged(row);
        }
        return ok;
    }

    // The typed name stays in the waiting row, also when the table refuses it.
    rows_[row].gruppo = name;
    rowChanged(row);
    int id = 0;
    const bool ok = attempt([&] {
        const QSqlDatabase d = db();
        kvl::Transaction tx(d);
        // A positive pendingBefore_ is the order the new group takes, and the groups from there on
        // move up by one. With orders 1, 2, 3 and a value of 2 the old ones become 1, 3, 4 and the
        // new one 2; otherwise it goes to the end with 4.
        int ordine = pendingBefore_;
        if (ordine > 0)
            kvl::Exec(d, QStringLiteral("UPDATE gruppi SET ordine = ordine + 1 WHERE ordine >= :o"),
                      {{QStringLiteral("o"), ordine}});
        else
            ordine =
                kvl::Value(d, QStringLiteral("SELECT COALESCE(MAX(ordine), 0) + 1 FROM gruppi"))
                    .toInt();
        kvl::Exec(d, QStringLiteral("INSERT INTO gruppi (gruppo, ordine) VALUES (:g, :o)"),
                  {{QStringLiteral("g"), name}, {QStringLiteral("o"), ordine}});
        id = int(kvl::LastIdentity(d));
        tx.commit();
    });
    if (ok)
        reloadAt(id);
    return ok;
}

// Returns the row where the group stands afterwards, for the caller to follow it. At either end of
// the list, or while a row is waiting, nothing moves.
int GroupListModel::Move(int row, bool up) {
    if (row < 0 || row >= rows_.size() || HasPending())
        return row;
    const int other = up ? row - 1 : row + 1;
    if (other < 0 || other >= rows_.size())
        return row;
    // Copies, because the reload below replaces rows_ and the id of a is needed after it.
    const Group a = rows_[row];
    const Group b = rows_[other];
    attempt([&] {
        const QSqlDatabase d = db();
        kvl::Transaction tx(d);
        const QString sql = QStringLiteral("UPDATE gruppi SET ordine = :o WHERE idGruppo = :id");
        // Exchanging the two values is enough and leaves gaps as they are: orders 2 and 5 become 5
        // and 2.
        if (a.ordine != b.ordine) {
            kvl::Exec(d, sql,
                      {{QStringLiteral("o"), a.ordine}, {QStringLiteral("id"), b.idGruppo}});
            kvl::Exec(d, sql,
                      {{QStringLiteral("o"), b.ordine}, {QStringLiteral("id"), a.idGruppo}});
        } else {
            // Groups of equal order (an older file) would not move by exchanging it: number them
            // all in the order shown, with the two exchanged.
            QList<Group> order = rows_;
            order.swapItemsAt(row, other);
            // Three groups all of order 1, with the last moved up, get 1, 2, 3 in the new
            // sequence.
            for (int i = 0; i < order.size(); ++i)
                kvl::Exec(
                    d, sql,
                    {{QStringLiteral("o"), i + 1}, {QStringLiteral("id"), order[i].idGruppo}});
        }
        tx.commit();
    });
    reloadAt(a.idGruppo);
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].idGruppo == a.idGruppo)
            return i;
    return row;
}

// 0 also stands for a row that is waiting or does not exist, and for a count that failed.
int GroupListModel::HeatsUsing(int row) {
    const Group* g = RowAt(row);
    if (!g || row == PendingRow())
        return 0;
    int heats = 0;
    attempt([&] {
        heats = kvl::Value(db(), QStringLiteral("SELECT COUNT(*) FROM batt WHERE idGruppo = :id"),
                           {{QStringLiteral("id"), g->idGruppo}})
                    .toInt();
    });
    return heats;
}

// The heats are set to group 0 in the same transaction as the delete, so none is left pointing at
// a group that is gone. There is no attempt() here: an error goes on to the caller. The other
// orders are not closed up; 1, 2, 3 without the second stays 1, 3, which Move can handle.
void GroupListModel::deleteStored(int row) {
    const QSqlDatabase d = db();
    const QVariantMap id{{QStringLiteral("id"), rows_[row].idGruppo}};
    kvl::Transaction tx(d);
    kvl::Exec(d, QStringLiteral("UPDATE batt SET idGruppo = 0 WHERE idGruppo = :id"), id);
    kvl::Exec(d, QStringLiteral("DELETE FROM gruppi WHERE idGruppo = :id"), id);
    tx.commit();
}

} // namespace kvlmanager
