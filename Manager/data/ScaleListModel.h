#pragma once

// The points scales of tab "Punteggi" (table impostaPuntiT), in description order: a grid of
// descriptions, the four points of the DNx statuses of the current scale, duplication and the
// direction flag `cresce`.

#include "Manager/data/RowTableModel.h"

#include "Common/db/Script.h"

#include <QList>
#include <QVariant>

#include <array>

namespace kvlmanager {

class ScaleListModel : public RowTableModel {
    Q_OBJECT
public:
    enum Column { colN = 0, colDescriz, ColumnCount };
    // The four status edits, in the order the page shows them.
    enum Dnx { dnxDNS = 0, dnxDNF, dnxDNQ, dnxDSQ, DnxCount };
    // The longest text of a status edit.
    static constexpr int DnxMaxChars = 8;

    struct Scale {
        QString idx; // empty while the row waits to be stored
        QString descriz;
        std::array<QVariant, DnxCount> dnx; // null: the points follow the position
        bool cresce = false;
    };

    explicit ScaleListModel(TDataB& dataB, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void Reload() override;
    const Scale* ScaleAt(int row) const;
    int RowOf(const QString& idx) const;

    // A new row at the end, shown with the description "?"; stored by its first edit or by
    // PostPending(). Returns its row.
    int AppendPending();
    // Stores the waiting row as it is ("?" when it has no description).
    bool PostPending();

    // A status edit of the scale at `row`: an empty text stores NULL; a text that is not a number
    // is refused.
    bool SetDnx(int row, Dnx which, const QString& text);
    static QString DnxText(const QVariant& value);

    // Copies the scale at `row` with its points under a new description, every value halved when
    // `halve`; the copy becomes the wanted row. Returns its idx (empty on failure).
    QString Duplicate(int row, const QString& description, bool halve);

    // Recomputes `cresce` of every scale from its first two points.
    bool UpdateGrowth();
    static const kvl::Script& S_aggCresce();

protected:
    int storedRows() const override { return int(rows_.size()); }
    void eraseRow(int row) override { rows_.removeAt(row); }
    // The scale goes with its points.
    void deleteStored(int row) override;

private:
    // Stores the waiting row at `row` with its description; reloads.
    bool post(int row, const QString& description);
    void reloadAt(const QString& idx);

    QList<Scale> rows_;
};

} // namespace kvlmanager
