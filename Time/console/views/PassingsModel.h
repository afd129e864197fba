#pragma once

// The raw passings page DBG_pass: every row of table passaggi (all races), by decoder time, as a
// read-only table model. The table grows for as long as the database lives, so rows are read in
// blocks when shown, not all at once; rows stored since are added at the end when they come after
// the last one, else the page reads again.

#include "ConsolePalette.h"

#include "Time/engine/RaceState.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>

#include <array>
#include <vector>

namespace kvltime {

class PassingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int {
        cIdx = 0,
        cTick,
        cNDeco,
        cProgDeco,
        cTransp,
        cTempo,
        cUsRx,
        cOrario,
        cHits,
        cStrength,
        cVolt,
        cTemp,
        cBatLow,
        ColumnCount
    };
    struct Passing {
        QString idx;
        QString orario;
        int64_t usRx = 0;
        double tempo = 0;
        double volt = 0;
        uint32_t tick = 0;
        int32_t nDeco = 0, progDeco = 0, transp = 0, hits = 0, strength = 0, temp = 0;
        bool batLow = false;
    };

    PassingsModel(RaceRecords& records, const QSqlDatabase& db, QObject* parent = nullptr);
    ~PassingsModel() override;

    void SetPalette(const ConsolePalette& palette) { palette_ = palette; }
    // Counts the rows again and forgets what was read.
    void Reload();
    // Adds the rows stored since the last look; true when there were any.
    bool CheckNewRows();
    const Passing& passing(int row) const;
    QString text(int row, int column) const;
    QString lastError() const { return lastError_; }

    // The header of the page: how far each started decoder's clock was from the PC clock.
    static QString HeaderText(const std::array<int32_t, kDecoderLines>& offsetsMs,
                              const std::array<bool, kDecoderLines>& resync);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void readFailed(const QString& text);

private:
    const std::vector<Passing>* block(int number) const;
    void fail(const QString& text) const;

    RaceRecords& r_;
    QSqlDatabase db_;
    ConsolePalette palette_;
    int count_ = 0;
    qint64 lastRowid_ = 0;
    int64_t lastUsRx_ = 0;
    mutable QHash<int, std::vector<Passing>> blocks_;
    mutable std::vector<int> blockOrder_; // oldest first, to drop when too many are kept
    mutable QString lastError_;
};

} // namespace kvltime
