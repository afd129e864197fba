#pragma once

// The post's main window: the header (event, heat, post type and sector, race clock, race
// control, settings, decoder panel), the pages "In Corso" (passings grid), "Selezione" (heats
// tree) and "Concorrenti" (competitors), and the status bar; every decision is MainLogic's and
// its companions'.

#include "Posto/data/MainLogic.h"
#include "Posto/data/PassingCommands.h"
#include "Posto/data/PostExchange.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QSqlQueryModel;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace kvlposto {

class TFormGT;
class TFormImposta;
class TFormNGara;
class ImpostaLogic;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    TFormMain(MainLogic& logic, PostPrompts& prompts, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Shown for the screenshots and the tests.
    QTabWidget* PGC_tutti;
    QTableView* DBG_giri;
    QTreeWidget* TRV_batt;
    QTableView* DBG_nomi;
    QCheckBox* CHB_blocca;
    QCheckBox* CHB_noInvalid;
    QAction* ACT_bVerde;
    QAction* ACT_stop;
    QAction* ACT_setup;
    QLabel* LAB_trascorso;
    QLabel* statusPanel(int i) const { return panels_[i]; }
    TFormGT& formGT() { return *gt_; }
    TFormImposta& formImposta() { return *imposta_; }
    TFormNGara& formNGara() { return *ngara_; }
    void LoadHeatTree();
    void ACT_setupExecute();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* makeHeader();
    QWidget* makeGaraPage();
    QWidget* makeSelezionePage();
    QWidget* makeNomiPage();
    void refreshLabels();
    void refreshActions();
    void refreshNomi();
    void TIM_garaTimer();
    void PopupMenu1Popup(const QPoint& pos);
    QList<int> selectedRows() const;
    int currentRow() const;
    // A command on the grid: its position is kept, the rows reloaded.
    void runCommand(const std::function<CommandResult()>& command, bool keepPosition = true);
    void loadNode(QTreeWidgetItem* item);
    void saveLayout();
    void loadLayout();

    MainLogic& logic_;
    PostPrompts& prompts_;
    std::unique_ptr<TFormGT> gt_;
    std::unique_ptr<ImpostaLogic> impostaLogic_;
    std::unique_ptr<TFormImposta> imposta_;
    std::unique_ptr<QuickNumber> quick_;
    std::unique_ptr<TFormNGara> ngara_;
    std::unique_ptr<PassingCommands> commands_;
    std::unique_ptr<PostExchange> exchange_;
    QSqlQueryModel* nomi_ = nullptr;
    QAction* quickItem_ = nullptr;
    QLabel *LAB_evento, *LAB_batt, *LAB_postazione, *LAB_settore;
    QLabel *LAB_decoder, *LAB_noise, *LAB_input, *LAB_transp;
    QLabel* panels_[5];
    QTimer TIM_gara;
    bool shown_ = false;
};

} // namespace kvlposto
