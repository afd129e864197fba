/*
 * Keeps the points scales in memory in the order the database returns them and writes edits
 * straight to the table. Storing the waiting row, changing a description and duplicating end in a
 * reload that finds the row again by its idx, because a description decides where a row stands. A
 * status edit of a stored scale changes only its own value in memory. The database steps run
 * inside attempt(), so a kvl::Error reaches the page as failed().
 */
#include "ScaleListModel.h"

#include "Manager/data/SetupRules.h"

#include <QSqlQuery>

namespace kvlmanager {

namespace {

// Indexed by Dnx, so the order must match that enum; the SELECT in Reload() relies on the same
// order. The INSERT statements may list the columns differently because they bind by name.
const char* const DnxColumns[ScaleListModel::DnxCount] = {"puntiDNS", "puntiDNF", "puntiDNQ",
                                                          "puntiDSQ"};

} // namespace

ScaleListModel::ScaleListModel(TDataB& dataB, QObject* parent) : RowTableModel(dataB, parent) {}

int ScaleListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScaleListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    const Scale& s = rows_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (index.column() == colN)
            return index.row() + 1;
        if (index.column() == colDescriz)
            return s.descriz;
    }
    return QVariant();
}

QVariant ScaleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == colN)
        //% "N."
        return qtTrId("setup.colN");
    //% "Score description"
    return qtTrId("setup.colScale");
}

Qt::ItemFlags ScaleListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags; // the root holds the rows, it is no cell
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == colDescriz)
        f |= Qt::ItemIsEditable;
    return f;
}

void ScaleListModel::Reload() {
    QList<Scale> rows;
    const bool ok = attempt([&] {
        QSqlQuery q =
            kvl::Exec(db(), QStringLiteral("SELECT idx, descriz, puntiDNS, puntiDNF, "
                                           "puntiDNQ, puntiDSQ, cresce FROM impostaPuntiT "
                                           "ORDER BY descriz, idx"));
        while (q.next()) {
            Scale s;
            s.idx = q.value(0).toString();
            s.descriz = q.value(1).toString();
            // The status columns follow idx and descriz: i = 0 reads column 2, puntiDNS, and i = 3
            // reads column 5, puntiDSQ, which leaves cresce at 6. A database NULL stays a null
            // variant.
            for (int i = 0; i < DnxCount; ++i)
                s.dnx[size_t(i)] = q.value(2 + i);
            s.cresce = q.value(6).toBool();
            rows.append(s);
        }
    });
    beginResetModel();
    // The rows were gathered in a local list, so a read that breaks off halfway never shows a
    // partial list.
    if (ok)
        rows_ = rows;
    clearPending();
    endResetModel();
}

void ScaleListModel::reloadAt(const QString& idx) {
    Reload();
    const int row = RowOf(idx);
    if (row >= 0)
        emit currentRowWanted(row);
}

const ScaleListModel::Scale* ScaleListModel::ScaleAt(int row) const {
    return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
}

int ScaleListModel::RowOf(const QString& idx) const {
    // A waiting row has an empty idx, so an empty key must match nothing.
    for (int i = 0; i < rows_.size(); ++i)
        if (!idx.isEmpty() && rows_[i].idx == idx)
            return i;
    return -1;
}

int ScaleListModel::AppendPending() {
    if (HasPending())
        return PendingRow();
    const int row = int(rows_.size());
    beginInsertRows(QModelIndex(), row, row);
    Scale s;
    s.descriz = QStringLiteral("?");
    rows_.append(s);
    markPending(row);
    endInsertRows();
    return row;
}

bool ScaleListModel::PostPending() {
    return HasPending() && post(PendingRow(), rows_[PendingRow()].descriz);
}

// Works on a copy, so a failed insert leaves the waiting row as it was, open for another try. On
// success the reload replaces the waiting row with the stored one at its sorted place, which need
// not be the end.
bool ScaleListModel::post(int row, const QString& description) {
    Scale s = rows_[row];
    s.descriz = description.isEmpty() ? QStringLiteral("?") : description;
    QVariantMap values{{QStringLiteral("descriz"), s.descriz},
                       {QStringLiteral("cresce"), s.cresce}};
    for (int i = 0; i < DnxCount; ++i)
        values.insert(QLatin1String(DnxColumns[i]), s.dnx[size_t(i)]);
    const bool ok = attempt([&] {
        const QSqlDatabase d = db();
        // The key comes from a query that can throw, so it is made inside the step; s.idx carries
        // it out to reloadAt().
        s.idx = NewGuid(d);
        values.insert(QStringLiteral("idx"), s.idx);
        kvl::Exec(d,
                  QStringLiteral("INSERT INTO impostaPuntiT (idx, descriz, puntiDSQ, puntiDNS, "
                                 "puntiDNF, puntiDNQ, cresce) VALUES (:idx, :descriz, :puntiDSQ, "
                                 ":puntiDNS, :puntiDNF, :puntiDNQ, :cresce)"),
                  values);
    });
    if (ok)
        reloadAt(s.idx);
    return ok;
}

bool ScaleListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != colDescriz || index.row() >= rows_.size())
        return false;
    const int row = index.row();
    const QString description = value.toString();
    if (row == PendingRow())
        return post(row, description);
    // A copy, because the reload replaces rows_ while reloadAt() still needs the key.
    const QString idx = rows_[row].idx;
    const bool ok = attempt([&] {
        kvl::Exec(db(), QStringLiteral("UPDATE impostaPuntiT SET descriz = :d WHERE idx = :idx"),
                  {{QStringLiteral("d"), description}, {QStringLiteral("idx"), idx}});
    });
    if (ok)
        reloadAt(idx);
    return ok;
}

QString ScaleListModel::DnxText(const QVariant& value) {
    // A null variant would convert to 0, so it is caught first: no points of its own and zero
    // points must look different.
    return value.isNull() ? QString() : DecimalText(value.toDouble());
}

bool ScaleListModel::SetDnx(int row, Dnx which, const QString& text) {
    if (row < 0 || row >= rows_.size() || which < 0 || which >= DnxCount)
        return false;
    // Stays null for a blank text, which binds as SQL NULL; a typed "0" gives a real zero.
    QVariant value;
    if (!text.trimmed().isEmpty()) {
        const std::optional<double> v = ParseDecimal(text);
        if (!v) {
            //% "Enter a number, or nothing for the points of the position."
            emit refused(qtTrId("setup.dnxNotNumber"));
            return false;
        }
        value = *v;
    }
    if (row == PendingRow()) {
        // Put into the row first because post() takes the four values from there, so one insert
        // stores description and points together. If it fails, the value stays in the waiting row.
        rows_[row].dnx[size_t(which)] = value;
        return post(row, rows_[row].descriz);
    }
    const bool ok = attempt([&] {
        // A column name cannot be bound as a parameter, so it is put into the text from the fixed
        // table; the range test on `which` above guards that lookup.
        kvl::Exec(db(),
                  QStringLiteral("UPDATE impostaPuntiT SET %1 = :v WHERE idx = :idx")
                      .arg(QLatin1String(DnxColumns[which])),
                  {{QStringLiteral("v"), value}, {QStringLiteral("idx"), rows_[row].idx}});
    });
    // No reload is needed: the order depends on descriz and idx, and the grid does not show these
    // values.
    if (ok)
        rows_[row].dnx[size_t(which)] = value;
    return ok;
}

void ScaleListModel::deleteStored(int row) {
    const QSqlDatabase d = db();
    // A throw from either statement skips the commit, so the points cannot go while their scale
    // stays.
    kvl::Transaction tx(d);
    const QVariantMap v{{QStringLiteral("idx"), rows_[row].idx}};
    kvl::Exec(d, QStringLiteral("DELETE FROM impostaPunti WHERE idPunti = :idx"), v);
    kvl::Exec(d, QStringLiteral("DELETE FROM impostaPuntiT WHERE idx = :idx"), v);
    tx.commit();
}

QString ScaleListModel::Duplicate(int row, const QString& description, bool halve) {
    const Scale* source = ScaleAt(row);
    if (!source || source->idx.isEmpty())
        return QString();
    const Scale src = *source;
    QString idx;
    const bool ok = attempt([&] {
        const QSqlDatabase d = db();
        kvl::Transaction tx(d);
        idx = NewGuid(d);
        QVariantMap values{{QStringLiteral("idx"), idx},
                           {QStringLiteral("descriz"), description},
                           {QStringLiteral("cresce"), src.cresce}};
        for (int i = 0; i < DnxCount; ++i)
            values.insert(QLatin1String(DnxColumns[i]),
                          DuplicatedPoints(src.dnx[size_t(i)].toDouble(), halve));
        kvl::Exec(d,
                  QStringLiteral("INSERT INTO impostaPuntiT (idx, descriz, puntiDSQ, puntiDNS, "
                                 "puntiDNF, puntiDNQ, cresce) VALUES (:idx, :descriz, :puntiDSQ, "
                                 ":puntiDNS, :puntiDNF, :puntiDNQ, :cresce)"),
                  values);
        QSqlQuery points = kvl::Exec(
            d, QStringLiteral("SELECT punti FROM impostaPunti WHERE idPunti = :s ORDER BY posiz"),
            {{QStringLiteral("s"), src.idx}});
        // Positions are counted anew rather than copied: source positions 1, 2 and 4 become 1, 2
        // and 3.
        int posiz = 0;
        while (points.next())
            kvl::Exec(d,
                      QStringLiteral("INSERT INTO impostaPunti (idPunti, posiz, punti) "
                                     "VALUES (:s, :p, :v)"),
                      {{QStringLiteral("s"), idx},
                       {QStringLiteral("p"), ++posiz},
                       {QStringLiteral("v"), DuplicatedPoints(points.value(0).toDouble(), halve)}});
        tx.commit();
    });
    // idx may already hold a key when a later statement fails, so it is not returned.
    if (!ok)
        return QString();
    reloadAt(idx);
    return idx;
}

const kvl::Script& ScaleListModel::S_aggCresce() {
    static const kvl::Script script(QStringLiteral("S_aggCresce"), [](kvl::ScriptRun& s) {
        QSqlQuery scales = s.exec(QStringLiteral("SELECT idx FROM impostaPuntiT"));
        // The keys are collected before the first update, so the table is not changed while its
        // own SELECT is still being read.
        QStringList ids;
        while (scales.next())
            ids << scales.value(0).toString();
        for (const QString& idx : std::as_const(ids)) {
            QSqlQuery q = s.exec(QStringLiteral("SELECT punti FROM impostaPunti WHERE idPunti = "
                                                ":idx ORDER BY posiz LIMIT 2"),
                                 {{QStringLiteral("idx"), idx}});
            QList<double> points;
            while (q.next())
                points << q.value(0).toDouble();
            // When ScaleGrows() gives no answer, the stored flag is left alone.
            if (const std::optional<bool> grows = ScaleGrows(points))
                s.exec(QStringLiteral("UPDATE impostaPuntiT SET cresce = :c WHERE idx = :idx"),
                       {{QStringLiteral("c"), *grows}, {QStringLiteral("idx"), idx}});
        }
    });
    return script;
}

bool ScaleListModel::UpdateGrowth() {
    const bool ok = attempt([&] { S_aggCresce().run(db()); });
    if (ok)
        Reload();
    return ok;
}

} // namespace kvlmanager
