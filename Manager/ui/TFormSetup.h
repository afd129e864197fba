#pragma once

// Page 3 of the main window: the event's data, the machine-wide values the other programs read,
// the points scales, the known transponders, the predefined penalties and the outputs of the
// timing program's board. Its rules live in Manager/data (SetupData and the list models).

#include "Manager/data/SetupData.h"
#include "Manager/ui/PageDialogs.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QGroupBox;
class QToolBar;

namespace kvl::ui {
class TValueList;
}

namespace kvlmanager {

using kvl::ui::TValueList;

class OutputListModel;
class PenaltyListModel;
class PointListModel;
class PrinterChoice;
class SappControl;
class ScaleListModel;
class TCaptionStrip;
class TDataB;
class TFormMain;
class TGridView;
class TransponderListModel;

class TFormSetup : public QWidget {
    Q_OBJECT
public:
    enum Tab { tabEvento = 0, tabGenerale, tabPunti, tabUscite, tabTransp, tabImpena, TabCount };

    // The three values of a points series.
    struct SeriesValues {
        QString start;
        QString interval;
        QString total;
    };

    TFormSetup(TDataB& dataB, TFormMain& main, SappControl& sapp, PrinterChoice& printers,
               QWidget* parent = nullptr);
    ~TFormSetup() override;

    void SetDialogs(PageDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // Asks the three values of a series; nothing on Cancel.
    void SetSeriesDialog(std::function<std::optional<SeriesValues>()> ask) {
        askSeries_ = std::move(ask);
    }

    // Reloads the settings and the whole page (every showing).
    void FormShow();
    void LoadValues();
    // Checks and saves the whole page (after each edited cell).
    void ACT_salvaExecute();
    void VAL_stampeEditButtonClick(int row);
    void EDI_eventoExit(int field);
    void ACT_vuotaExecute();
    void LMDPanelFill1Click();

    // Tab "Punteggi".
    void ACT_duplicaExecute(bool halve);
    void ACT_creaPuntiExecute();
    void DBEdit1Exit(int which);
    void PAG_puntiExit();
    // Tab "Transponder".
    void Cancella1Click();
    void Importa1Click();
    // Tab "Penalità".
    void ACT_penaMove(bool up);
    void ACT_delAllPenaExecute();
    void DeletePenaltyRow();

    TCaptionStrip* LMDPanelFill1 = nullptr;
    QTabWidget* PGC_setup = nullptr;
    std::array<QLineEdit*, EventFieldCount> eventEdits{};
    std::array<QLabel*, EventFieldCount> eventLabels{};
    QPushButton* BTN_vuota = nullptr;
    std::array<TValueList*, SetupListCount> valueLists{};
    std::array<QGroupBox*, SetupListCount> valueBoxes{};
    TGridView* DBG_puntiT = nullptr;
    TGridView* DBG_punti = nullptr;
    std::array<QLineEdit*, 4> dnxEdits{};
    TGridView* STG_uscite = nullptr;
    TGridView* XDG_transp = nullptr;
    TGridView* DBA_impena = nullptr;
    QAction* ACT_salva = nullptr;
    QAction* ACT_vuota = nullptr;
    QAction* ACT_duplica = nullptr;
    QAction* ACT_duplicaMezzo = nullptr;
    QAction* ACT_creaPunti = nullptr;
    QAction* ACT_importaTransp = nullptr;
    QAction* ACT_cancellaTransp = nullptr;
    QAction* ACT_penaDn = nullptr;
    QAction* ACT_penaUp = nullptr;
    QAction* ACT_delAllPena = nullptr;

    ScaleListModel* scales() const { return scales_; }
    PointListModel* points() const { return points_; }
    TransponderListModel* transponders() const { return transponders_; }
    PenaltyListModel* penalties() const { return penalties_; }
    OutputListModel* outputs() const { return outputs_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildEvento();
    void buildGenerale();
    void buildPunti();
    void buildUscite();
    void buildTransp();
    void buildImpena();
    void retranslate();
    void reloadTables();
    void showCurrentScale();
    void reportError(int code, const QString& detail);
    // The row left by the user loses a new row that was never edited.

    TDataB& dataB_;
    TFormMain& main_;
    PrinterChoice& printers_;
    SetupData data_;
    PageDialogs dialogs_;
    std::function<std::optional<SeriesValues>()> askSeries_;
    ScaleListModel* scales_ = nullptr;
    PointListModel* points_ = nullptr;
    TransponderListModel* transponders_ = nullptr;
    PenaltyListModel* penalties_ = nullptr;
    OutputListModel* outputs_ = nullptr;
    QLabel* LAB_transp = nullptr;
    QLabel* LAB_impena = nullptr;
    std::array<QLabel*, 4> dnxLabels{};
    QToolBar* TLB_impena = nullptr;
    int lastTab_ = tabEvento;
    bool loading_ = false;
    bool saving_ = false;
};

} // namespace kvlmanager
