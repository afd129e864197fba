#pragma once

// The timing console's one window, built in code: the pages "Selezione" (the race tree), "In
// corso" (the race header, the flag actions and, beside them, the grids), "Decoder", "Pit speed"
// and "Display VERO", and the status bar. It shows what the console core decides and answers its
// questions with message boxes; the race logic itself is the core's.

#include "Time/console/ConsoleCore.h"
#include "Time/console/views/ColumnSets.h"
#include "Time/console/views/ConsolePalette.h"

#include <QMainWindow>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeView;

namespace kvltime {

class EditMenus;
class LapsModel;
class LapsPanel;
class PagVero;
class PanDecoder;
class PassingsModel;
class PassingsPage;
class PitSpeedModel;
class PitSpeedPage;
class RacePageControls;
class RaceGridModel;
class RaceGridView;
class RaceSplitter;
class TFormSetup;

class TFormMain : public QMainWindow, public ConsoleViews, public ConsolePrompts {
    Q_OBJECT
public:
    enum Page { pgSelezione = 0, pgGara, pgPassaggi, pgPit, pgVero, PageCount };

    explicit TFormMain(ConsoleCore& core, QWidget* parent = nullptr);
    ~TFormMain() override;

    ConsoleCore& core() { return core_; }
    QWidget* page(Page p) const;
    int currentPage() const;
    void ShowPage(Page p);
    QAction* action(ConsoleAction a) const { return actions_[size_t(a)]; }
    // The area of the race page where the grids go.
    QSplitter* raceArea() const { return SPL_gara; }
    int selectedDecoder() const { return core_.devices().decoderPanel().selected; }
    PanDecoder* decoderPanel() const { return PAN_decoder; }
    PagVero* displayPage() const { return PAG_vero; }
    TFormSetup* setupForm() const { return FormSetup; }
    // "Setup": the settings form (read-only from arming to the stop); on OK every device again.
    void ACT_setupExecute();

    // Rebuilds the race tree; groups that were open stay open, the race last chosen is selected.
    void LoadRaceTree();
    // Race control on the race page and its small dialogs.
    RacePageControls* raceControls() const { return raceControls_; }

    // --- ConsoleViews ---
    void RefreshRaceGrid(bool timesOnly) override;
    void SetLapsFilter(const QString& extra) override;
    void RefreshLaps() override;
    void ClearRaceGrid() override;
    void ShowIntermediateColumns() override;
    void ShowSpeedColumns() override;
    void ShowPitColumn() override;
    void ShowTeamColumns() override;
    void RefreshLapsAt(const QString& idx) override;
    void LocateLapTime(double tempo) override;
    // Removes the rows of competitors no longer in the race.
    void SortRaceGrid() override;
    const ConsolePalette& consolePalette() const { return palette_; }

    // --- ConsolePrompts ---
    void Message(Icon icon, const QString& text) override;
    bool Ask(Icon icon, const QString& text) override;
    std::optional<QString> Input(const QString& title, const QString& prompt,
                                 const QString& text) override;
    std::optional<QString> Query(const QString& title, const QString& prompt, const QString& text,
                                 const QString& allowed, int maxLength) override;
    void SetBusy(bool busy) override;
    int ShowLapEditor(ManualLapEditor& editor) override;
    void ShowMissedPassings(MissedPassings& dialog) override;
    std::optional<int> Choose(const QString& title, const QString& prompt,
                              const QStringList& items) override;
    // The hand-editing commands of the grids' menus and their dialogs.
    EditMenus* editing() const { return editing_; }

    QTabWidget* PGC_tutti = nullptr;
    QTreeView* TRV_batt = nullptr;
    QAction* ACT_aggiorna = nullptr;
    QAction* Carica1 = nullptr;
    QLabel* PAN_batt = nullptr;
    QLabel* LAB_nota = nullptr;
    QLabel* LAB_ordine = nullptr;
    QLabel* IMG_giro1No = nullptr;
    QLabel* IMG_griglia = nullptr;
    QLabel* IMG_singola = nullptr;
    QLabel* LAB_durata = nullptr;
    QLabel* LAB_minimo = nullptr;
    QFrame* PAN_wup = nullptr;
    QLabel* LAB_wup = nullptr;
    QCheckBox* CHB_wetRace = nullptr;
    QLabel* PAN_durata = nullptr;
    QLabel* LAB_resta = nullptr;
    QLabel* LAB_trascorso = nullptr;
    QLabel* LAB_transp1 = nullptr; // in the decoder panel
    QComboBox* CBX_battPrima1 = nullptr;
    QComboBox* CBX_battPrima2 = nullptr;
    QPushButton* BTN_dbWarning = nullptr;
    // The views of the race page and the pages "Decoder" and "Pit speed".
    QWidget* PAN_gara = nullptr;
    RaceGridView* STG_gara = nullptr;
    LapsPanel* PAN_giri = nullptr;
    PassingsPage* PAG_passaggi = nullptr;
    PitSpeedPage* PAG_pit = nullptr;
    RaceSplitter* SPL_garaLayout = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildSelectionPage();
    void buildRacePage();
    void buildStatusBar();
    void showDecoderStart(bool shown);
    void buildViews();
    void applyColumnSet(const ColumnSet& set);
    void showViewStatus(int page);
    void viewReadFailed(const QString& text);
    void buildActions();
    void retranslate();
    void syncActions();
    void showHeader();
    void showPanelLine();
    void showStatus(int panel);
    void showDatabaseWarning();
    void PGC_tuttiChange(int index);
    void fitRaceTreeColumns();
    void TRV_battDblClick(const QModelIndex& index);
    void POP_selezionePopup(const QPoint& at);

    ConsoleCore& core_;
    bool shown_ = false;
    int busy_ = 0;
    PanDecoder* PAN_decoder = nullptr;
    PagVero* PAG_vero = nullptr;
    TFormSetup* FormSetup = nullptr;
    QLabel* LAB_decoderStart = nullptr; // "Decoder initialization..."
    quint32 decoderStartShownTick_ = 0;
    std::array<QAction*, size_t(ConsoleAction::Count)> actions_{};
    std::array<QWidget*, PageCount> pages_{};
    std::array<QLabel*, StatusPanelCount> panels_{};
    QToolBar* TB_flags = nullptr;
    QSplitter* SPL_gara = nullptr;
    ConsolePalette palette_;
    RaceGridModel* raceGrid_ = nullptr;
    LapsModel* laps_ = nullptr;
    PassingsModel* passings_ = nullptr;
    PitSpeedModel* pitSpeed_ = nullptr;
    RacePageControls* raceControls_ = nullptr;
    EditMenus* editing_ = nullptr;
};

} // namespace kvltime
