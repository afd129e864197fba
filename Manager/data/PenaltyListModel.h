#pragma once

// The predefined penalties of tab "Penalità" (table impena), in list order (`ordProg`): a new row
// goes in front of the current one or at the end, rows move up and down, and a row keeps its
// `idx` for its whole life so that a restore can tell an edited penalty from a new one.

#include "Manager/data/RowTableModel.h"

#include <QList>
#include <QVariant>

namespace kvlmanager {

struct PenaltyRow {
    QString idx; // empty while the row waits to be stored
    int ordProg = 0;
    QString titolo;
    QString testo;
    double tempo = 0; // day fraction
    int giri = 0;
    int posiz = 0;
    int tpAuto = 0;
};

class PenaltyListModel : public RowListModel<PenaltyRow> {
    Q_OBJECT
public:
    enum Column { colTitolo = 0, colTempo, colGiri, colPosiz, colAuto, colTesto, ColumnCount };
    using Penalty = PenaltyRow;

    explicit PenaltyListModel(TDataB& dataB, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the time as "hh:nn:ss" and empty for 0, "Auto" as its text for 1 and empty
    // otherwise. Edit: the time as "hh:nn:ss", "Auto" as its index. Tool tips: the hints of the
    // "Auto" and text columns.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void Reload() override;
    // Swaps the row with its neighbour above or below; the first row does not move up nor the
    // last down. Returns the row's new place (the old one when nothing moved or on failure).
    int Move(int row, bool up);
    // A row with a title or a text is deleted only after a question.
    bool NeedsConfirmation(int row) const;
    bool DeleteAll();

    static QString AutoHint();
    static QString TextHint();

protected:
    void deleteStored(int row) override;

private:
    void reloadAt(const QString& idx) { RowListModel::reloadAt(&Penalty::idx, idx); }
};

} // namespace kvlmanager
