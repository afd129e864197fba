#pragma once

// The management program's one main window: a page host that shows one page at a time, the race
// tree beside it, and a status bar that the pages write into.

#include "Manager/data/RaceTree.h"
#include "Manager/data/TDatiBatt.h"
#include "Manager/ui/MainWindowServices.h"
#include "Manager/ui/PageDialogs.h"

#include "Common/util/WindowMessage.h"

#include <QMainWindow>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>

class QAction;
class QLabel;
class QMenu;
class QTreeWidgetItem;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QGroupBox;
class QToolBar;
class QTreeWidget;

namespace kvlmanager {

class EventStatusWait;

class TDataB;
class TFormMenu;

// Starts and stops the two network links of the program (to KVLSapp and to KVLServer).
class LinkControl {
public:
    virtual ~LinkControl() = default;
    virtual void StartTimeLink(const QString& host, kvl::MessagePort* receiver) = 0;
    virtual void StartStationLink(const QString& host, kvl::MessagePort* receiver) = 0;
    virtual void StopTimeLink() = 0;
    virtual void StopStationLink() = 0;
};

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    // Window messages of the network data module.
    static constexpr int WM_NET_DATA = kvl::WM_USER + 1;
    static constexpr int WM_NET_LINK = kvl::WM_USER + 2;

    enum Page {
        pgMenu = 0,
        pgNomi = 1,
        pgStampe = 2,
        pgSetup = 3,
        pgTools = 4,
        pgVuoto = 5,
        pgImportaNomi = 6,
        pgBatt = 7,
        pgGara = 8,
        PageCount = 9,
    };

    explicit TFormMain(TDataB& dataB, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Puts the real page in place of the empty one that stands for it until it exists. A page's
    // own keys win over the window's: its actions take Qt::WidgetWithChildrenShortcut.
    void SetPage(int page, QWidget* form);
    QWidget* PageWidget(int page) const;
    int CurrentPage() const;

    // 0..8 shows that page; -1 shows none.
    void ShowPage(int page);
    // 0 < value < 100 shows the progress bar in panel 0, anything else the plain panel.
    void SetProgress(int value);
    bool ProgressShown() const;
    int ProgressValue() const;
    // Panels 1 to 4 only.
    void SetStatusText(int panel, const QString& text, const QString& hintTitle);
    QString StatusText(int panel) const;

    // Rebuilds the race tree from the database, keeping which groups were expanded, and selects
    // the heat `heatId` (none when empty), loading it into the heat editor.
    void LoadRaceTree(const QString& heatId = QString());
    int RaceTreeNodeCount() const;
    QTreeWidget* raceTree() const { return TRV_gare; }
    // The record of a node of the race tree; nullptr for none.
    const TDatiBatt* NodeData(const QTreeWidgetItem* node) const;
    // The heats picked in the tree, in the order they were picked.
    const SelectedHeats& selectedHeats() const { return selectedHeats_; }
    // The note of a heat node in LAB_nota, on yellow; empty otherwise.
    void ShowHeatNote(const QTreeWidgetItem* node);
    QString NoteText() const;
    QMenu* popupMenu() const { return POP_eventi; }

    // The boxes the heat actions ask through (tests answer them).
    void SetDialogs(PageDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // The groups dialog, shown modally by ACT_gruppi (tests may stand in for it).
    void SetGroupsDialog(std::function<void()> show) { groupsDialog_ = std::move(show); }

    void SetLinkControl(LinkControl* links) { links_ = links; }
    // The wait for the timing program's answer to a results request (code 3 ends it).
    void SetEventStatusWait(EventStatusWait* wait) { eventStatus_ = wait; }
    kvl::MessagePort* messagePort() const { return port_; }

    // What a page does with the lines of a WM_NET_DATA code (2, 4 and 5 belong to pages).
    void SetNetDataHandler(int code, std::function<void(const QStringList&)> handler);
    void WMNetData(int code, const QStringList& lines);
    void WMNetLink(int code);

    // Forms built elsewhere that the heat actions use; an action stays disabled while its form is
    // missing. The main window does not own them.
    void SetHeatEditor(HeatEditor* editor);
    void SetMergeDialog(MergeDialog* dialog);
    void SetAutoHeatsDialog(AutoHeatsDialog* dialog);
    void SetAutoFinalsDialog(AutoFinalsDialog* dialog);
    void SetPrintsPage(PrintsPage* page);
    // The heat editor's copy of a heat (for the automatic heats and finals); throws kvl::Error
    // while no editor is installed.
    QString CopyHeat(const QString& idBatt, const QString& newName);
    // Page 8: the race view is handed the selected heat's id before it is shown.
    void SetRaceViewHook(std::function<void(const QString& idBatt)> hook);
    // The heat list file's two actions (row 2 of ToolBar2, end of the pop-up menu) stay disabled
    // until their form connects them here.
    void InstallHeatListActions(std::function<void()> exportHeats,
                                std::function<void()> importHeats);

    // The record of the race tree's current node; nullptr when none is selected.
    const TDatiBatt* SelectedNode() const;
    // The heat editor's new heat: nothing stays selected in the tree.
    void ClearRaceTreeSelection();

    TDataB& dataB() { return dataB_; }
    TFormMenu* formMenu() const { return formMenu_; }
    bool SideListShown() const;

    QAction* ACT_menu = nullptr;
    QAction* ACT_nomi = nullptr;
    QAction* ACT_stampe = nullptr;
    QAction* ACT_setup = nullptr;
    QAction* ACT_DBTools = nullptr;
    QAction* ACT_importaNomi = nullptr;
    QAction* ACT_batt = nullptr;
    QAction* ACT_vediGara = nullptr;
    QAction* ACT_esci = nullptr;
    QAction* ACT_refresh = nullptr;
    QAction* ACT_esportaBatt = nullptr;
    QAction* ACT_importaBatt = nullptr;
    // Heat actions of the race tree.
    QAction* ACT_delBatt = nullptr;
    QAction* ACT_duplica = nullptr;
    QAction* ACT_merge = nullptr;
    QAction* ACT_risultato = nullptr;
    QAction* ACT_gruppi = nullptr;
    QAction* ACT_autoBat = nullptr;
    QAction* ACT_autoFin = nullptr;
    QAction* ACT_stampaGara = nullptr;
    // The race tree menu's separator after "Delete".
    QAction* N2 = nullptr;

signals:
    void pageChanging(int from, int to);
    // The race tree was rebuilt, asked to select `heatId`.
    void raceTreeLoaded(const QString& heatId);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void FormShow();
    void retranslate();
    void placeSplitter();
    qintptr Dispatch(const kvl::WindowMessage& msg);

    void createHeatActions();
    void retranslateHeatActions();
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const RaceTreeNode& node);
    void TRV_gareChange();
    void TRV_gareClick();
    void TRV_gareDblClick(QTreeWidgetItem* node);
    void treeEventiMouseUp(const QPoint& pos);
    void updateMarkers();
    // Whether the form of an action is there: actions of missing forms stay disabled.
    void enableHeatActions();
    QString selectedHeatId() const;

    void ACT_delBattExecute();
    void ACT_duplicaExecute();
    void ACT_mergeExecute();
    void ACT_risultatoExecute();
    void ACT_gruppiExecute();
    void ACT_autoBatExecute();
    void ACT_autoFinExecute();
    void ACT_stampaGaraExecute();

    TDataB& dataB_;
    bool shown_ = false;
    LinkControl* links_ = nullptr;
    EventStatusWait* eventStatus_ = nullptr;
    PageDialogs dialogs_;
    std::function<void()> groupsDialog_;
    std::deque<TDatiBatt> nodeData_; // the records of the tree's nodes
    SelectedHeats selectedHeats_;
    std::map<int, std::function<void(const QStringList&)>> netDataHandlers_;
    kvl::MessagePort* port_ = nullptr;
    HeatEditor* heatEditor_ = nullptr;
    MergeDialog* mergeDialog_ = nullptr;
    AutoHeatsDialog* autoHeats_ = nullptr;
    AutoFinalsDialog* autoFinals_ = nullptr;
    PrintsPage* printsPage_ = nullptr;
    std::function<void(const QString&)> raceViewHook_;

    QToolBar* ToolBar1 = nullptr;
    QSplitter* splitter_ = nullptr;
    QStackedWidget* FRD_main = nullptr;
    QWidget* SPN_lista = nullptr;
    QGroupBox* PAN_eventi = nullptr;
    QLabel* LAB_nota = nullptr;
    QTreeWidget* TRV_gare = nullptr;
    QWidget* ToolBar2 = nullptr; // two rows of buttons
    QMenu* POP_eventi = nullptr;
    QStackedWidget* progressPanel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* progressText_ = nullptr;
    QLabel* statusPanels_[6] = {};
    TFormMenu* formMenu_ = nullptr;
};

} // namespace kvlmanager
