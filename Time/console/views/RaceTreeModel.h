#pragma once

// The race tree of the selection page: race groups with their races, nine columns per race. The
// texts are mini-HTML, drawn by the view's delegate; the view keeps which groups are open.

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace kvltime {

class RaceTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 9;
    enum Column {
        colOrario = 0,
        colOraFine = 1,
        colDurata = 2,
        colOrdinamento = 3,
        colPiloti = 4,
        colTipo = 5,
        colPartenza = 6,
        colDescrizione = 7,
        colId = 8,
    };
    // The text colour of a cell as 0xRRGGBB, when it has its own.
    static constexpr int TextColorRole = Qt::UserRole + 1;

    struct Race {
        std::array<QString, kColumns> columns;
    };
    struct Group {
        QString caption; // column 0 of the group's node
        std::vector<Race> races;
    };

    explicit RaceTreeModel(QObject* parent = nullptr);

    void Reset(std::vector<Group> groups);

    int groupCount() const { return int(groups_.size()); }
    bool IsGroup(const QModelIndex& index) const;
    QString GroupCaption(int group) const;
    QString RaceId(const QModelIndex& index) const;
    QString Description(const QModelIndex& index) const;
    // Column 0 of the race with that id; invalid when there is none.
    QModelIndex IndexOfRace(const QString& id) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const Race* race(const QModelIndex& index) const;

    std::vector<Group> groups_;
};

} // namespace kvltime
