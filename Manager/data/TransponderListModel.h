#pragma once

// The organiser's list of known transponders (table transp) of tab "Transponder": a short code
// belongs to one row at most, and so does a transponder number other than 0. The table has no
// keys of its own for that, so every write and the CSV import check both.

#include "Manager/data/RowTableModel.h"

#include <QList>
#include <QVariant>

namespace kvlmanager {

class TransponderListModel : public RowTableModel {
    Q_OBJECT
public:
    enum Column { colRapido = 0, colTransp, colDescriz, ColumnCount };

    struct Transponder {
        qint64 idx = 0; // 0 while the row waits to be stored
        QString rapido;
        qint64 transp = 0;
        QString descriz;
    };

    enum class Check { Ok, CodeUsed, TransponderUsed };
    enum class Import { Done, Duplicate, Failed };

    explicit TransponderListModel(TDataB& dataB, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Stores the edited row after the checks; a refused row keeps its stored values.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void Reload() override;
    const Transponder* RowAt(int row) const;

    int AppendPending();
    bool DeleteAll();

    // Whether `candidate` may be stored beside every other row of `rows` (the row of the same idx
    // is its own old version): the short code first, then the number; an empty code and
    // transponder 0 are never compared.
    static Check CheckAgainst(const Transponder& candidate, const QList<Transponder>& rows);

    // Adds the rows of a CSV file whose first line names the columns, all or none: the file goes
    // into the session's store "fileIO" as "transp.csv" and is imported from there. A code or
    // number that the table or another line of the file already has refuses the whole file
    // (Duplicate); any other problem gives Failed with the reason in `error`.
    Import ImportCsv(const QString& localFile, QString* error = nullptr);
    static QString ExchangeFileName() { return QStringLiteral("transp.csv"); }

protected:
    int storedRows() const override { return int(rows_.size()); }
    void eraseRow(int row) override { rows_.removeAt(row); }
    void deleteStored(int row) override;

private:
    QList<Transponder> rows_;
};

} // namespace kvlmanager
