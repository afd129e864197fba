#pragma once

// Page 7 of the main window: the heat editor. The left panel holds the heat's parameters, "New"
// and "Save", the quick race-number entry and the tree of the heat's drivers; the right panel
// either the competitor list or the results grid of a heat. The logic without widgets lives in
// Manager/data/HeatEditorData.

#include "Manager/data/HeatEditorData.h"
#include "Manager/data/TDatiBatt.h"
#include "Manager/ui/MainWindowServices.h"
#include "Manager/ui/PageDialogs.h"

#include "Common/util/WindowMessage.h"

#include <QSortFilterProxyModel>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <map>

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QTimeEdit;

namespace kvlmanager {

class TCaptionStrip;
class TDataB;
class TFormMain;
class TFormGiriTempo;
class TFormPenalita;

// The driver tree: a drop is handed to the editor before the tree would move anything; the tree
// itself never moves a node (it is refilled from the database).
class TDriverTree : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(QTreeWidgetItem* dragged, QTreeWidgetItem* target)> beforeReorder;

protected:
    void dropEvent(QDropEvent* e) override;
};

// The results grid: whole rows dragged onto rows of the same grid.
class TResultGrid : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;
    std::function<bool(int row)> canDrag;
    std::function<void(int row)> rowDropped;

protected:
    void startDrag(Qt::DropActions actions) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

// The competitor list's rows through a proxy: column sort, and one filter value per column.
class NomiListFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetFilter(int column, const QString& value); // empty: "(All)"
    void ClearFilters();
    bool Filtered() const { return !filters_.empty(); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override;

private:
    std::map<int, QString> filters_;
};

class TFormBatt : public QWidget, public HeatEditor {
    Q_OBJECT
public:
    // The editor's own message (WM_USER): wParam 1 refills the driver tree, 2 the results grid.
    static constexpr int WM_REFRESH = kvl::WM_USER;

    // Results grid columns.
    enum RisColumn {
        risRow = 0,
        risPos = 1,
        risNum = 2,
        risName = 3,
        risClasse = 4,
        risCateg = 5,
        risResult = 6,
        risUser1 = 7,
        risClub = 11,
        risGruppo = 12,
        risId = 13,
        RisColumns = 14
    };
    // Competitor list columns.
    enum NomiColumn {
        nmRow = 0,
        nmNum,
        nmName,
        nmClasse,
        nmCateg,
        nmTransp,
        nmIdx,
        nmUser1,
        nmClub = 11,
        nmGruppo,
        nmTeam,
        nmFlTeam,
        NomiColumns
    };
    // Roles of the results grid's cells.
    static constexpr int CommentRole = Qt::UserRole + 1;
    static constexpr int ColorRole = Qt::UserRole + 2;
    static constexpr int BackgroundRole = Qt::UserRole + 3;

    TFormBatt(TDataB& dataB, TFormMain& main, TFormPenalita& penalita, TFormGiriTempo& giriTempo,
              QWidget* parent = nullptr);
    ~TFormBatt() override;

    void SetDialogs(PageDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // The pick dialog of the quick entry: the chosen line, or -1 for Cancel.
    void SetPickDialog(
        std::function<int(const QString& title, const QStringList& lines, const QPoint& at)> pick) {
        pick_ = std::move(pick);
    }

    // --- HeatEditor ---
    bool Visible() const override { return isVisible(); }
    void LoadHeat(const TDatiBatt& heat) override;
    void FillMergeGrid(const QString& idBatt) override;
    QString CopyHeat(const QString& idBatt, const QString& newName) override;
    void CopyGroup(int idGruppo, const QString& newName) override;
    void FillGroupCombo() override;

    void FormShow();
    void ClearEditor(bool reset);
    void FillQualifFieldCombo();
    void FillDriverTree(const QString& idBatt);
    void SaveHeatRecord(const TDatiBatt& heat);
    qintptr WMRefresh(const kvl::WindowMessage& msg);
    kvl::MessagePort* messagePort() const { return port_; }

    // Actions and handlers the tests drive.
    void ACT_nuovaExecute();
    void ACT_salvaExecute();
    void EDI_descChange();
    void RAB_grigliaClick();
    void RAB_mediaClick();
    void EDI_valQEnter();
    void Inserimentometeo1Click();
    void DBG_nomiDblClickCell(int row);
    void ACT_drvAddDBGExecute();
    void ACT_drvAddSTGExecute();
    void QuickEntry(const QString& typed);
    void ACT_drvDeleteExecute();
    void ACT_drvDelAllExecute();
    void TRV_pilotiBeforeReorderNode(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    void ACT_riordinoExecute();
    void PopupMenu1Popup();
    void PopupMenu2Popup();
    void PopupMenu3Popup();
    void PAN_pilotiCaptionClick();
    void ACT_trovaExecute();
    void STG_risEditCellDone(int row, int column);
    void STG_risEllipsClick(int row);
    void STG_risDblClickCell(int row);
    void STG_risOleDrop(int fromRow, int toRow);
    void ACT_delDrvMergeExecute();
    void ACT_penalitaExecute();
    void PMI_flagClick(QAction* item);
    // "Match: n" in panel 4 after a filter of either grid.
    void FilterDone(int rowsLeft);

    QString curBatt;
    bool curMerged = false;
    QList<int> groupIds;
    QStringList valQCaptions;
    QString risBatt;
    kvl::HeatOptions risOptions = 0;
    int risMerge = 0;
    int puntiCresce = 2;
    int dragRow = 0;

    TCaptionStrip* LMDPanelFill1 = nullptr;
    QLineEdit* EDI_desc = nullptr;
    QDateTimeEdit* DTP_orario = nullptr;
    QComboBox* CBX_tipo = nullptr;
    QComboBox* CBX_qualif = nullptr;
    QLineEdit* EDI_valQ = nullptr;
    QLabel* LAB_valQ = nullptr;
    QCheckBox* CHB_vediQ = nullptr;
    QComboBox* CBX_campiCambio = nullptr;
    QLineEdit* EDI_duraGiri = nullptr;
    QLabel* LAB_duraGiri = nullptr;
    QTimeEdit* DTP_duraTempo = nullptr;
    QTimeEdit* DTP_duraDrv = nullptr;
    QTimeEdit* DTP_minimo = nullptr;
    QTimeEdit* DTP_tMin = nullptr;
    QTimeEdit* DTP_tMax = nullptr;
    QTimeEdit* DTP_wup = nullptr;
    QLineEdit* EDI_settore = nullptr;
    QSpinBox* EDI_nMedia = nullptr;
    QPlainTextEdit* MEM_note = nullptr;
    QComboBox* CBX_gruppo = nullptr;
    QLabel* LAB_gruppo = nullptr;
    QComboBox* TIP_meteo = nullptr;
    QLineEdit* EDI_meteoTemp = nullptr;
    QLineEdit* EDI_meteoTrack = nullptr;
    QGroupBox* GRB_partenza = nullptr;
    QRadioButton* RAB_griglia = nullptr;
    QRadioButton* RAB_singola = nullptr;
    QCheckBox* CHB_giro1No = nullptr;
    QCheckBox* CHB_startBox = nullptr;
    QGroupBox* GRB_ordine = nullptr;
    QRadioButton* RAB_bestLap = nullptr;
    QRadioButton* RAB_media = nullptr;
    QRadioButton* RAB_giriTempo = nullptr;
    QLabel* LAB_merge = nullptr;
    QLineEdit* EDI_nGara = nullptr;
    QPushButton* BUT_nuova = nullptr;
    QPushButton* BUT_salva = nullptr;
    TDriverTree* TRV_piloti = nullptr;
    QLabel* PAN_pilotiCaption = nullptr;
    QTableView* DBG_nomi = nullptr;
    QStandardItemModel* Q_nomi = nullptr;
    NomiListFilter* nomiFilter = nullptr;
    QWidget* searchBar = nullptr;
    QLineEdit* EDI_find = nullptr;
    QCheckBox* CHB_matchCase = nullptr;
    QCheckBox* CHB_highlight = nullptr;
    QLabel* LAB_findResult = nullptr;
    TResultGrid* STG_ris = nullptr;

    QAction* ACT_nuova = nullptr;
    QAction* ACT_salva = nullptr;
    QAction* ACT_gruppi = nullptr;
    QAction* ACT_drvAddDBG = nullptr;
    QAction* ACT_drvAddSTG = nullptr;
    QAction* ACT_drvDelete = nullptr;
    QAction* ACT_drvDelAll = nullptr;
    QAction* ACT_riordino = nullptr;
    QAction* ACT_trova = nullptr;
    QAction* ACT_delDrvMerge = nullptr;
    QAction* ACT_penalita = nullptr;
    QAction* PMI_dsq = nullptr;
    QAction* PMI_dns = nullptr;
    QAction* PMI_dnf = nullptr;
    QAction* Inserimentometeo1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QMenu* PopupMenu4 = nullptr;

    // The search bar: the next or previous row whose cells hold the text.
    void FindNext(bool forward);
    // Esc in the competitor list: filter off, a column sort undone (then by first name).
    void DBG_nomiEscape();
    // Esc in the results grid: its filter off.
    void STG_risEscape();
    // Filters of either grid from the header menu: `value` empty is "(All)".
    void SetNomiFilter(int column, const QString& value);
    void SetRisFilter(int column, const QString& value);
    // The values a grid's filter menu offers for a column (none: no filter there).
    QStringList NomiFilterValues(int column) const;
    QStringList RisFilterValues(int column) const;
    // Reads the competitor list again.
    void ReloadNomi();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildParameters(QWidget* panel);
    void buildDrivers(QWidget* panel);
    void buildRightPanel(QWidget* panel);
    void buildResultsGrid();
    void createActions();
    void retranslate();
    void retranslateLists();
    bool eventFilterLists(QObject* watched, QEvent* e);
    void applyStyleColours();
    void setParamsEnabled(bool on);
    void postRefresh(int code);
    QSqlDatabase db() const;
    void error(const QString& message);
    TDatiBatt recordFromControls() const;
    void setTimeControl(QTimeEdit* edit, double days);
    double timeOf(const QTimeEdit* edit) const;
    void chooseWeather(const QString& meteo);
    QString weatherText() const;
    bool driversEditable() const;
    int currentDriverId() const;
    int risRowId(int row) const;
    void addDrivers(const QList<int>& ids, const QString& risBatt);
    void recalc(const QString& idBatt, bool reorderOnly);
    void saveColumns(QHeaderView* header, const QString& section) const;
    void restoreColumns(QHeaderView* header, const QString& section) const;
    void showNomiFilterMenu(int column, const QPoint& at);
    void showRisFilterMenu(int column, const QPoint& at);
    // Both grids' header filters: a column's distinct texts, sorted, and the menu that offers
    // them after "(All)"; `choose` gets the value picked ("" for "(All)"), nothing when closed.
    template <class Grid> static QStringList distinctTexts(const Grid& grid, int column) {
        QStringList values;
        for (int r = 0; r < grid.rowCount(); ++r) {
            const QString v = grid.item(r, column)->text();
            if (!values.contains(v))
                values << v;
        }
        values.sort();
        return values;
    }
    static void askFilter(const QStringList& values, const QPoint& at,
                          const std::function<void(const QString&)>& choose);
    QString nomiFieldCaption(const QString& column) const;

    TDataB& dataB_;
    TFormMain& main_;
    TFormPenalita& penalita_;
    TFormGiriTempo& giriTempo_;
    PageDialogs dialogs_;
    std::function<int(const QString&, const QStringList&, const QPoint&)> pick_;
    kvl::MessagePort* port_ = nullptr;
    std::map<int, QString> risFilters_;
    // Whole days of a duration a time control cannot show (a 24-hour race), kept for the save.
    std::map<const QTimeEdit*, qint64> wholeDays_;
    int findRow_ = -1;
    bool nomiByFirstName_ = false;
    bool filling_ = false;
};

} // namespace kvlmanager
