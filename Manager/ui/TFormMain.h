#pragma once

// The management program's one main window: a page host that shows one page at a time, the race
// tree beside it, and a status bar that the pages write into.

#include "Manager/data/TDatiBatt.h"
#include "Manager/ui/MainWindowServices.h"

#include "Common/util/WindowMessage.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <map>

class QAction;
class QLabel;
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

    // Puts the real page in place of the empty one that stands for it until it exists.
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

    // Rebuilds the race tree and selects the heat `heatId` (none when empty). The tree is filled
    // by the loader; without one it stays empty.
    using RaceTreeLoader = std::function<void(QTreeWidget* tree, const QString& heatId)>;
    void SetRaceTreeLoader(RaceTreeLoader loader) { raceTreeLoader_ = std::move(loader); }
    void LoadRaceTree(const QString& heatId = QString());
    int RaceTreeNodeCount() const;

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

signals:
    void pageChanging(int from, int to);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void FormShow();
    void retranslate();
    void placeSplitter();
    qintptr Dispatch(const kvl::WindowMessage& msg);

    TDataB& dataB_;
    bool shown_ = false;
    LinkControl* links_ = nullptr;
    EventStatusWait* eventStatus_ = nullptr;
    RaceTreeLoader raceTreeLoader_;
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
    QToolBar* ToolBar2 = nullptr;
    QStackedWidget* progressPanel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* progressText_ = nullptr;
    QLabel* statusPanels_[6] = {};
    TFormMenu* formMenu_ = nullptr;
};

} // namespace kvlmanager
