#pragma once

// Page 8 of the main window: the race view of a stage race, opened on its summary heat. The
// "Riepilogo" page shows the overall classification with every stage lap or waiting passing; the
// "Passaggi" page every passing of the remote posts, newest first. A worker turns new passings
// into stage laps whenever the station server reports some. The logic lives in Manager/results
// (StageResults, StageCommands, StagePassings, THR_tempi).

#include "Manager/results/StageCommands.h"
#include "Manager/results/StagePassings.h"
#include "Manager/results/StageResults.h"
#include "Manager/ui/PageDialogs.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class QTabWidget;
class QTableView;

namespace kvlmanager {

class CorrectionDialog;
class TCaptionStrip;
class TDataB;
class TFormMain;
class THR_tempi;

// The results grid's rows as a table model: the header row is the view's header.
class StageGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int CommentRole = Qt::UserRole + 1;
    using QAbstractTableModel::QAbstractTableModel;
    void SetGrid(StageGrid grid);
    const StageGrid& grid() const { return grid_; }
    // The hint of a stage cell: the note of its lap or passing.
    std::function<QString(const QString& key)> note;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    StageGrid grid_;
};

// The passings, read a page at a time as the grid scrolls.
class PassingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int TextColorRole = Qt::UserRole + 1;
    static constexpr int BackgroundRole = Qt::UserRole + 2;
    static constexpr int FontStyleRole = Qt::UserRole + 3;
    static constexpr int PageSize = 200;

    PassingsModel(DatabaseSource db, StagePassings& page, QObject* parent = nullptr)
        : QAbstractTableModel(parent), db_(std::move(db)), page_(page) {}
    // Reads the passings again from the newest.
    void Reopen();
    const PassingRow* Row(int row) const {
        return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    DatabaseSource db_;
    StagePassings& page_;
    QList<PassingRow> rows_;
    bool atEnd_ = true;
};

class TFormGara : public QWidget {
    Q_OBJECT
public:
    enum Page { PAG_risultati = 0, PAG_passaggi = 1 };

    TFormGara(TDataB& dataB, TFormMain& main, CorrectionDialog& gt, QWidget* parent = nullptr);
    ~TFormGara() override;

    void SetDialogs(PageDialogs dialogs) { dialogs_ = std::move(dialogs); }

    // The summary heat shown; set by the main window before the page is shown.
    QString heatId = QStringLiteral("0");

    // Main thread: one refresh cycle of the worker.
    void RequestRefresh();
    void FormShow();
    void BuildOverallResult();
    void FillResultsGrid();
    // The passings step and the ranking step, here and now (after the worker's running step);
    // a failure is shown.
    void RunStepsDirect();

    THR_tempi& worker() { return *THR_tempi_; }
    StageCommands& commands() { return *commands_; }
    StageGridModel* gridModel() const { return gridModel_; }
    PassingsModel* passingsModel() const { return passingsModel_; }
    QTableView* STG_gara = nullptr;
    QTableView* DBG_posto = nullptr;
    QTabWidget* PGC_gara = nullptr;
    TCaptionStrip* LMDPanelFill1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;

    QAction* ACT_invalid = nullptr;
    QAction* ACT_assegna = nullptr;
    QAction* ACT_corrT = nullptr;
    QAction* ACT_giriTempo = nullptr;
    QAction* ACT_addLap = nullptr;
    QAction* ACT_delGiro = nullptr;
    QAction* ACT_aggiorna = nullptr;
    QAction* ACT_invalidPosto = nullptr;
    QAction* ACT_assDisPosto = nullptr;
    QAction* ACT_addPosto = nullptr;
    QAction* ACT_delPasso = nullptr;
    QAction* ACT_separatorPosto = nullptr;
    QAction* ACT_aggiornaPosto = nullptr;

    // The clicked cell of the results grid (view row r is grid row r + 1).
    StageCommands::Cell SelectedCell() const;
    // Enables the entries of PopupMenu1 for the current cell.
    void PopupMenu1Popup();
    // The keys of the passings selected in DBG_posto.
    QStringList SelectedPassings() const;

    void ACT_aggiornaExecute();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    // Runs a command; a database error is shown, and what it wrote is refreshed.
    void gridCommand(const std::function<bool()>& command);
    void passingCommand(const std::function<bool()>& command, bool refreshResults);
    void PAG_risultatiShow();
    void PAG_passaggiShow();
    void showError(const std::exception& e);

    TDataB& dataB_;
    TFormMain& main_;
    PageDialogs dialogs_;
    std::unique_ptr<THR_tempi> THR_tempi_;
    std::unique_ptr<StageCommands> commands_;
    std::unique_ptr<StagePassings> passings_;
    StageGridModel* gridModel_ = nullptr;
    PassingsModel* passingsModel_ = nullptr;
};

} // namespace kvlmanager
