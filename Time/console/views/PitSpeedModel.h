#pragma once

// The pit-speed page STG_pit: every passage of a competitor through the pit lane's speed traps in
// the loaded race, one row per passage (pit-entry time, the speed at each of up to twelve traps,
// pit-exit time), grouped by competitor. Load reads the readings (Q_pitSpeed); LoadPitSpeedPage
// builds the rows from them for the competitor chosen, without reading again. A tree model: the
// competitors are the top rows, their passages the children.

#include "ConsolePalette.h"

#include "Time/engine/RaceState.h"

#include <QAbstractItemModel>
#include <QSqlDatabase>
#include <QStringList>

#include <array>
#include <vector>

namespace kvltime {

class PitSpeedModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 18;
    static constexpr int kSpeedColumn = 5; // "Vel. 1"; up to "Vel. 12" in column 16
    static constexpr int kTimeOutColumn = 17;

    // One row of Q_pitSpeed.
    struct Reading {
        int kind = 0;
        double speed = 0;
        int giro = 0;
        int hits = 0, strength = 0;
        int idNome = 0, transp = 0;
        QString numGara, cognome, nome, classe, categ, club, user1, user2, team;
        int64_t usRxPitIn = 0, usRxPitOut = 0;
    };

    PitSpeedModel(RaceRecords& records, const QSqlDatabase& db, QObject* parent = nullptr);

    void SetPalette(const ConsolePalette& palette) { palette_ = palette; }
    // TIM_pitTimer: reads the race's readings and forgets the competitor list. False (with the
    // reason in lastError) when the query failed.
    bool Load();
    const std::vector<Reading>& readings() const { return readings_; }
    // Builds the rows for competitor item `item` of the list (0: all); `signals`: "Segnali".
    // The first build after Load also fills the competitor list.
    void LoadPitSpeedPage(int item, bool signalTexts);
    // The competitor list: an empty first item, then each competitor's plain name; ids parallel.
    const QStringList& competitorItems() const { return items_; }
    const QStringList& competitorIds() const { return ids_; }
    int passageCount() const { return passages_; }
    // Speed columns that hold a reading.
    const std::array<bool, kColumns>& usedColumns() const { return used_; }
    QString cell(int group, int passage, int column) const;
    QString heading(int group) const;
    int groupCount() const { return int(groups_.size()); }
    QString lastError() const { return lastError_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Group {
        QString heading;
        std::vector<std::array<QString, kColumns>> rows;
    };

    RaceRecords& r_;
    QSqlDatabase db_;
    ConsolePalette palette_;
    std::vector<Reading> readings_;
    QStringList items_, ids_;
    std::vector<Group> groups_;
    std::array<bool, kColumns> used_{};
    int passages_ = 0;
    QString lastError_;
};

} // namespace kvltime
