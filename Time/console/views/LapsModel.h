#pragma once

// The laps grid DBG_giri as a table model over the rows of table giri of the loaded race, filtered
// by the filter bar. A filter or a refresh reads which rows there are, in order; their columns are
// read in blocks as they are shown, so a 24-hour race opens at once. A row the lap engine writes
// arrives through RaceObserver::RowWritten and is added without reading the others again. A frozen
// model is a snapshot: nothing is added until it thaws. Competitor and pit-speed look-ups are kept
// until the next repaint (NewRepaint), not repeated per cell.

#include "ConsolePalette.h"
#include "LapsFilter.h"

#include "Time/engine/RaceHooks.h"
#include "Time/engine/RaceState.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <array>
#include <optional>
#include <vector>

namespace kvltime {

// One row of giri as the grid shows it.
struct LapRow {
    qint64 rowid = 0; // 0: the row is gone from the table
    QString idx;
    QString idPass;
    QString nota;
    int64_t usRx = 0;
    double tempo = 0;
    double corrT = 0;
    std::array<double, 4> interm{};
    std::array<double, 2> speed{};
    int32_t prog = 0;
    int32_t idNome = 0;
    int32_t transp = 0;
    int32_t giro = 0;
    int32_t tipo = 0;
    int32_t posiz = 0;
    int32_t idPilotaT = 0;
    int16_t hits = 0;
    int16_t strength = 0;
    bool invalid = false;
    bool invalidMan = false;
    bool noTime = false;
    bool manu = false;
    bool batLow = false;
    bool hideFC = false;
};

class LapsModel : public QAbstractTableModel, public RaceObserver {
    Q_OBJECT
public:
    enum Column : int {
        cProg = 0,
        cNumGara,
        cIdNome,
        cTransp,
        cGiro,
        cTempo,
        cTipo,
        cUsRx,
        cClasse,
        cCategoria,
        cClub,
        cUser1,
        cUser2,
        cI1,
        cI2,
        cI3,
        cI4,
        cV1,
        cV2,
        cHits,
        cNota,
        cIdPass,
        ColumnCount
    };
    static QString FieldName(int column);
    static int ColumnOfField(const QString& field);

    LapsModel(RaceRecords& records, const QSqlDatabase& db, QObject* parent = nullptr);
    ~LapsModel() override;

    void SetPalette(const ConsolePalette& palette) { palette_ = palette; }
    const ConsolePalette& palette() const { return palette_; }

    // Reads the race's rows again with this filter (also while frozen: a new snapshot).
    void SetFilter(const LapsFilter& filter);
    const LapsFilter& filter() const { return filter_; }
    // Reads the rows again (the lap engine or an edit changed them); nothing while frozen.
    void Reload();
    void SetFrozen(bool frozen);
    bool frozen() const { return frozen_; }
    // "Spd box": names and colours mark laps whose pit-lane speed passed a limit.
    void SetSpeedBox(bool on);
    bool speedBox() const { return speedBox_; }
    // A new repaint begins: competitor and pit-speed look-ups are read again when next needed.
    void NewRepaint();

    // RaceObserver
    void RowWritten(int slot, const QString& idx, int kind) override;

    // The row's columns (an empty row outside the rows shown).
    LapRow lapRow(int row) const;
    int rowOfIdx(const QString& idx) const;
    int rowOfRowid(qint64 rowid) const;
    qint64 rowidOf(int row) const;
    QString text(int row, int column) const;
    QString hint(int row, int column) const;
    // The hint of a decoder time; with exactly two rows selected it ends with their difference.
    QString UsRxHint(int row, const QList<int>& selectedRows) const;
    // The error of the last read that failed (empty after a good one).
    QString lastError() const { return lastError_; }

    // What the popup menu POP_storico enables for the selected rows.
    struct MenuState {
        bool inValid = false, addLap = false, addFlag = false, delMan = false, noTempo = false,
             corrGiro = false, corrTot = false, assDissFC = false, spostaFC = false,
             assegna = false, sgancia = false, chDrvLap = false, cambioPit = false, addDrv = false,
             findBest = false, aggNomi = false;
    };
    MenuState POP_storicoPopup(const QList<int>& selectedRows) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A read of the rows failed; the grid keeps what it showed.
    void readFailed(const QString& text);

private:
    struct Competitor {
        bool found = false;
        QString cognome, nome, numGara, classe, categ, club, user1, user2, team;
    };
    struct PitSpeeds {
        double above1 = 0, above2 = 0; // highest pit-lane speed above each limit, 0 for none
    };

    void load();
    // The row's columns from the blocks read; null outside the rows shown.
    const LapRow* at(int row) const;
    const std::vector<LapRow>* block(int number) const;
    void forgetBlocksFrom(int row);
    const Competitor& competitor(int idNome) const;
    PitSpeeds pitSpeeds(const QString& idGiro) const;
    const type_pilota* entryOf(int idNome) const;
    QString nameText(const LapRow& r) const;
    QString competitorField(const LapRow& r, int column) const;
    QVariant color(int row, int column, int role) const;

    RaceRecords& r_;
    QSqlDatabase db_;
    ConsolePalette palette_;
    LapsFilter filter_;
    QString raceId_;
    // The rows shown, in order: their rowid and prog.
    std::vector<qint64> rowids_;
    std::vector<int32_t> progs_;
    mutable QHash<int, std::vector<LapRow>> blocks_;
    mutable std::vector<int> blockOrder_; // oldest first
    bool frozen_ = false;
    bool speedBox_ = false;
    mutable QString lastError_;

    mutable QHash<int, Competitor> competitors_;
    mutable QHash<QString, PitSpeeds> pitSpeeds_;
    mutable QHash<int, int> slotOfId_;
    mutable bool slotsIndexed_ = false;
    mutable QSqlQuery qNome_, qPitOS_, qSelVeloci_;
};

} // namespace kvltime
