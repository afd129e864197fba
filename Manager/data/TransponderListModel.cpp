/*
 * Presents the `transp` table as an editable grid and keeps codes and transponder numbers unique.
 * A new row lives only in memory, with idx 0, until the first accepted edit inserts it. Each edit
 * rereads the table inside a transaction, checks the changed row against it, writes, and changes
 * the row in memory only after the commit. The CSV import applies the same check to the rows it
 * added before it commits, then reloads the grid.
 */
#include "TransponderListModel.h"

#include "Manager/data/TDataB.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"
#include "Common/db/Session.h"

#include <QDir>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace kvlmanager {

namespace {

// A NULL code is read as an empty text and a NULL transponder as 0, the two values that
// CheckAgainst treats as "none".
QList<TransponderListModel::Transponder> readAll(const QSqlDatabase& db) {
    QList<TransponderListModel::Transponder> rows;
    QSqlQuery q = kvl::Exec(
        db, QStringLiteral("SELECT idx, rapido, transp, descriz FROM transp ORDER BY idx"));
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                     q.value(3).toString()});
    return rows;
}

// A missing code is stored as NULL, not as an empty text; readAll turns it back into an empty
// text.
QVariant nullWhenEmpty(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QString refusal(TransponderListModel::Check check) {
    if (check == TransponderListModel::Check::CodeUsed)
        //% "Code already used!"
        return qtTrId("setup.IDS07");
    //% "Transponder already used!"
    return qtTrId("setup.IDS08");
}

} // namespace

TransponderListModel::TransponderListModel(TDataB& dataB, QObject* parent)
    : RowTableModel(dataB, parent) {}

int TransponderListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TransponderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    const Transponder& t = rows_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case colRapido:
            return t.rapido;
        case colTransp:
            // An untouched new row shows a blank cell, while a stored row without a number shows
            // "0".
            return t.idx == 0 && t.transp == 0 ? QString() : QString::number(t.transp);
        case colDescriz:
            return t.descriz;
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == colTransp)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant TransponderListModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case colRapido:
        //% "Code"
        return qtTrId("setup.colCodice");
    case colTransp:
        //% "Transponder"
        return qtTrId("setup.colTransponder");
    default:
        //% "Description"
        return qtTrId("setup.colDescrizione");
    }
}

Qt::ItemFlags TransponderListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags; // the root holds the rows, it is no cell
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void TransponderListModel::Reload() {
    QList<Transponder> rows;
    // The rows are read into a local list first, so a failed read does not empty the grid.
    const bool ok = attempt([&] { rows = readAll(db()); });
    beginResetModel();
    if (ok)
        rows_ = rows;
    clearPending();
    endResetModel();
}

const TransponderListModel::Transponder* TransponderListModel::RowAt(int row) const {
    return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
}

int TransponderListModel::AppendPending() {
    // There is at most one unsaved row; a second request returns the one already open.
    if (HasPending())
        return PendingRow();
    const int row = int(rows_.size());
    beginInsertRows(QModelIndex(), row, row);
    rows_.append(Transponder());
    markPending(row);
    endInsertRows();
    return row;
}

// A row is not compared with itself, which idx decides; idx 0 is a new row and is compared with
// all. The code is tested first, so a row that repeats both reports CodeUsed. With idx 5, code
// "A1" and transponder 0, another row "A1" gives CodeUsed, but other rows with transponder 0 do
// not matter.
TransponderListModel::Check TransponderListModel::CheckAgainst(const Transponder& c,
                                                               const QList<Transponder>& rows) {
    const auto other = [&](const Transponder& r) { return c.idx == 0 || r.idx != c.idx; };
    if (!c.rapido.isEmpty())
        for (const Transponder& r : rows)
            if (other(r) && r.rapido == c.rapido)
                return Check::CodeUsed;
    if (c.transp != 0)
        for (const Transponder& r : rows)
            if (other(r) && r.transp == c.transp)
                return Check::TransponderUsed;
    return Check::Ok;
}

bool TransponderListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_.size())
        return false;
    const int row = index.row();
    const bool pending = row == PendingRow();
    // The edit works on a copy, so each early return leaves the shown row as it was.
    Transponder c = rows_[row];
    const QString text = value.toString().trimmed();
    switch (index.column()) {
    case colRapido:
        c.rapido = text;
        break;
    case colTransp: {
        // An empty cell means 0, "no transponder". " 1234 " is trimmed and accepted; "12a" and
        // "-5" are refused.
        bool ok = text.isEmpty();
        c.transp = ok ? 0 : text.toLongLong(&ok);
        if (!ok || c.transp < 0) {
            //% "%1 is not a transponder number."
            emit refused(qtTrId("setup.transpNotNumber").arg(text));
            return false;
        }
        break;
    }
    case colDescriz:
        c.descriz = value.toString();
        break;
    default:
        return false;
    }
    // This holds for the new row only; a stored row may have all its cells emptied.
    if (pending && c.rapido.isEmpty() && c.transp == 0 && c.descriz.isEmpty())
        return false; // an empty new row is not stored

    Check check = Check::Ok;
    const bool ok = attempt([&] {
        const QSqlDatabase d = db();
        kvl::Transaction tx(d);
        // The check uses the table as it is now, not rows_, so that rows written by another
        // program since the last Reload count too.
        check = CheckAgainst(c, readAll(d));
        if (check != Check::Ok)
            return;
        const QVariantMap v{{QStringLiteral("idx"), c.idx},
                            {QStringLiteral("rapido"), nullWhenEmpty(c.rapido)},
                            {QStringLiteral("transp"), c.transp},
                            {QStringLiteral("descriz"), c.descriz}};
        if (pending) {
            kvl::Exec(d,
                      QStringLiteral("INSERT INTO transp (transp, rapido, descriz) VALUES "
                                     "(:transp, :rapido, :descriz)"),
                      v);
            // The new idx must be read right after the insert on the same connection; later edits
            // of this row find it by this idx.
            c.idx = kvl::LastIdentity(d);
        } else {
            kvl::Exec(d,
                      QStringLiteral("UPDATE transp SET transp = :transp, rapido = :rapido, "
                                     "descriz = :descriz WHERE idx = :idx"),
                      v);
        }
        tx.commit();
    });
    // A failed database call ends here; a duplicate is no failure, so it passes this test and is
    // reported by refused() below.
    if (!ok)
        return false;
    if (check != Check::Ok) {
        emit refused(refusal(check));
        return false;
    }
    rows_[row] = c;
    // The mark is cleared before the change is announced, so views that react already see a stored
    // row.
    if (pending)
        clearPending();
    rowChanged(row);
    return true;
}

// The row must be a valid position in rows_, as the index is not checked here; rows_ itself stays
// unchanged.
void TransponderListModel::deleteStored(int row) {
    kvl::Exec(db(), QStringLiteral("DELETE FROM transp WHERE idx = :idx"),
              {{QStringLiteral("idx"), rows_[row].idx}});
}

bool TransponderListModel::DeleteAll() {
    const bool ok = attempt([&] { kvl::Exec(db(), QStringLiteral("DELETE FROM transp")); });
    // Reloading after a failure as well lets the grid show what the table really holds; the result
    // speaks only of the delete.
    Reload();
    return ok;
}

TransponderListModel::Import TransponderListModel::ImportCsv(const QString& localFile,
                                                             QString* error) {
    Import result = Import::Done;
    try {
        kvl::Session* session = dataB_.session();
        if (!session)
            throw kvl::Error(QStringLiteral("The database is not open."));
        // The session's own store: with a database server that is the server's, so the file
        // read is always the one just chosen.
        std::unique_ptr<kvl::Store> store = session->stores().open(QStringLiteral("fileIO"));
        store->copyIn(localFile, ExchangeFileName());
        // The folder is removed when tmp is destroyed, so tmp must outlive the import that reads
        // the file from it.
        QTemporaryDir tmp;
        QString path;
        if (!store->localFolder().isEmpty()) {
            path = QDir(store->localFolder()).filePath(ExchangeFileName());
        } else {
            // A store without a local folder cannot be read by path, so the file is copied out to
            // a temporary one.
            path = tmp.filePath(ExchangeFileName());
            store->copyOut(ExchangeFileName(), path);
        }

        const QSqlDatabase d = db();
        kvl::Transaction tx(d);
        // The idx values from before the import tell old rows from new ones; faults in old rows do
        // not block the import.
        QSet<qint64> before;
        for (const Transponder& t : readAll(d))
            before.insert(t.idx);
        // Inside this transaction the import is a savepoint: nothing is kept before the checks.
        kvl::ImportTable(d, QStringLiteral("transp"), path, kvl::TableFileFormat::Csv);
        // SQLite can keep a text or a fraction in an integer column, so "12a" or 12.5 would be
        // stored without an error; typeof finds them. NULL is allowed.
        QSqlQuery bad = kvl::Exec(d, QStringLiteral("SELECT idx FROM transp WHERE transp IS NOT "
                                                    "NULL AND typeof(transp) <> 'integer'"));
        while (bad.next())
            if (!before.contains(bad.value(0).toLongLong()))
                throw kvl::DbError(kvl::DbError::Kind::BadInput,
                                   QStringLiteral("%1: a transponder is not a whole number")
                                       .arg(ExchangeFileName()));
        // The list holds old and new rows together, so a number that occurs twice within the file
        // is found as well as one already in the table.
        const QList<Transponder> after = readAll(d);
        for (const Transponder& t : after)
            if (!before.contains(t.idx) && CheckAgainst(t, after) != Check::Ok)
                result = Import::Duplicate;
        // A duplicate leaves without a commit, and `error` is not filled on this path; only the
        // handler below sets it.
        if (result == Import::Done)
            tx.commit();
    } catch (const kvl::Error& e) {
        result = e.message().contains(QLatin1String("#1004")) ? Import::Duplicate : Import::Failed;
        if (error)
            *error = e.message();
    }
    Reload();
    return result;
}

} // namespace kvlmanager
