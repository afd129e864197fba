#pragma once

// The competitors page's grid: every `nomi` row with its transponders, in the grid's columns and
// cell texts, sorted by the columns the user chose (none: by `idx`).

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>

namespace kvlmanager {

class NomiGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit NomiGridModel(const QSqlDatabase& db, QObject* parent = nullptr);

    // The grid's columns in their order, by field name.
    static const QStringList& Fields();
    static int ColumnOf(const QString& field) { return int(Fields().indexOf(field)); }

    // The titles of `user1` .. `user4` (the settings' captions).
    void SetUserCaptions(const std::array<QString, 4>& captions);
    // Reads the rows again in the present sort; throws kvl::DbError (the old rows stay).
    void Reload();
    // Sorts by these fields (each one of Fields()); an empty list is `idx` order. Throws
    // kvl::DbError (BadInput for a field that is no column) and keeps the old order.
    void SetSort(const QStringList& fields);
    QStringList SortFields() const { return sort_; }

    int IdAt(int row) const;
    // The row of a competitor; -1 when he is not in the grid.
    int RowOf(int idNome) const;
    bool IsTeam(int row) const;
    QString CellText(int row, int column) const;
    // "Transponders:" and one line per transponder, only for a competitor with more than one.
    QString TranspHint(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The column's title as the user sees it.
    QString Title(int column) const;
    void Retranslate();

private:
    struct Row {
        int idx = 0;
        bool team = false;
        int transpCount = 0;
        QStringList cells;
    };
    QList<Row> read(const QStringList& sort) const;
    void setRows(QList<Row> rows);

    QSqlDatabase db_;
    QList<Row> rows_;
    QHash<int, int> rowOfId_; // idx -> row
    QStringList sort_;
    std::array<QString, 4> userCaptions_;
};

// The register's export: the titles of every column (hidden ones too), then the cells of the
// given rows (grid order), ";"-separated with every ";" of a text made a blank, CR LF lines, in
// Windows-1252. Written whole or not at all; returns the rows written, throws kvl::Error.
int WriteExportFile(const QString& path, const NomiGridModel& model, const QList<int>& rows);

// A date of `nomi` as the grid shows it: "dd/MM/yyyy", empty for none (or the zero date).
QString ShortDateText(const QVariant& value);

} // namespace kvlmanager
