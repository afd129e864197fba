#pragma once

// The sixteen outputs of the timing program's output board on tab "Uscite": command, two
// conditions and duration of each. The grid is loaded and saved with the rest of the setup page.

#include "Manager/data/SetupRules.h"

#include <QAbstractTableModel>
#include <QList>

namespace kvlmanager {

class OutputListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colN = 0, colCommand, colCondition1, colCondition2, colDuration, ColumnCount };

    explicit OutputListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the texts of the command and conditions (empty for a number outside their list)
    // and the duration. Edit: the list index, or the duration.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A list column takes an index or a text of its list (another text gives 0); the duration a
    // whole number from 0 to 99.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void SetPrograms(const QList<OutputProgram>& programs);
    const QList<OutputProgram>& Programs() const { return programs_; }

    // The texts a column's list offers.
    static QStringList ColumnTexts(int column);

signals:
    void edited();

private:
    QList<OutputProgram> programs_;
};

} // namespace kvlmanager
