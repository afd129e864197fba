#pragma once

// Page 2 of the main window: the prints. It holds the user's choices (preview or printer dialog,
// user templates, grouping and filter fields, print options), fills the options every print
// reads, starts the prints of StampeCore, opens the designer on any template and chooses the
// logos of the reports' header and footer. The boxes, file names and spin values it keeps survive
// a restart (INI_dati).

#include "Manager/stampe/StampeCore.h"
#include "Manager/ui/MainWindowServices.h"
#include "Manager/ui/PageDialogs.h"
#include "Manager/ui/TFormNomi.h"

#include <QBoxLayout>
#include <QMap>
#include <QWidget>

#include <initializer_list>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace kvlmanager {

class TCaptionStrip;
class TDataB;
class TDMstampa;
class TFormMain;

class TFormStampe : public QWidget, public PrintsPage, public TeamPrints {
    Q_OBJECT
public:
    enum Tab { tabRisultati = 0, tabGriglia, tabIscritti, tabEvento, TabCount };
    // The columns of a field tree.
    enum TreeColumn { colSelezione = 0, colSalto = 1 };

    TFormStampe(TDataB& dataB, TFormMain& main, StampeCore& core, TDMstampa& dm,
                QWidget* parent = nullptr);
    ~TFormStampe() override;

    void SetDialogs(PageDialogs dialogs) { dialogs_ = std::move(dialogs); }

    // PrintsPage: the race tree's selection and the main window's "Stampa Risultati".
    void SelectHeat(const TDatiBatt* heat) override;
    void PrintResults(const QString& idBatt, int printKind) override;
    // TeamPrints: the competitors page's team prints.
    void PrintTeamCodes(int idTeam, bool preview) override;
    void PrintWristbands(int idTeam, int idNome) override;

    // The options the prints read, from the page's controls as they stand.
    PrintOptions Options() const;
    // The field selection a tree's state stands for, in order.
    static FieldSelection Selection(const QTreeWidget* tree);

    void FormShow();
    void FillFieldCombos();
    // A field node for the caption at the end of the tree, unless one exists already.
    void AddField(QTreeWidget* tree, const QString& caption);
    // The double click on a field node: its values, replacing the node's earlier ones.
    void FillValues(QTreeWidget* tree, QTreeWidgetItem* node);
    // The Event tab's grid, reopened with the entry list's last statement.
    void ReloadNomiGrid();
    // The idx of each selected grid row, in the grid's order.
    QStringList SelectedIds() const;

    QAction* Action(const QString& name) const;
    QMenu* customiseMenu() const { return POP_ediStampe; }
    QLineEdit* FileEdit(const QString& name) const { return fileEdits_.value(name); }
    QCheckBox* UseBox(const QString& name) const { return useBoxes_.value(name); }
    QCheckBox* Box(const QString& name) const { return boxes_.value(name); }
    QString Heading() const;

    TCaptionStrip* LMDPanelFill1 = nullptr;
    QLabel* HAB_batt = nullptr;
    QPushButton* BUT_pers = nullptr;
    QTabWidget* PGC_stampe = nullptr;
    QTreeWidget* TRV_campi = nullptr;
    QTreeWidget* TRV_campiIscritti = nullptr;
    QTreeWidget* TRV_campiEvento = nullptr;
    QComboBox* CBX_campiNomi = nullptr;
    QComboBox* CBX_campiIscritti = nullptr;
    QComboBox* CBX_campiEvento = nullptr;
    QComboBox* CBX_campo = nullptr;
    QSpinBox* EDI_colonne = nullptr;
    QSpinBox* EDI_nFile = nullptr;
    QCheckBox* CHB_transpIscritti = nullptr;
    QRadioButton* RAB_numero = nullptr;
    QRadioButton* RAB_nome = nullptr;
    QTableView* DBG_nomi = nullptr;
    QLineEdit* EDI_find = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildTop(QWidget* host);
    QWidget* buildRisultati();
    QWidget* buildGriglia();
    QWidget* buildIscritti();
    QWidget* buildEvento();
    QWidget* fieldTreeBox(QTreeWidget*& tree, QComboBox*& combo, const char* treeName,
                          const char* comboName, QWidget* parent);
    QCheckBox* box(const char* name, QWidget* parent);
    QWidget* filePair(const char* edit, const char* use, QWidget* parent);
    // The file pairs named by their edits, in that order.
    void addFilePairs(QBoxLayout* to, std::initializer_list<const char*> edits, QWidget* page);
    QAction* printAction(const char* name, QWidget* host, std::function<void()> run);
    void buildDesignActions();
    void retranslate();

    void loadSettings();
    void saveSetting(QObject* control);
    void enableGridActions();
    void valueChanged(QTreeWidgetItem* item, int column);
    void findNext();
    void chooseLogo(bool header);
    void designReport(const QString& use, const QString& standard);

    TDataB& dataB_;
    TFormMain& main_;
    StampeCore& core_;
    TDMstampa& dm_;
    PageDialogs dialogs_;
    QMenu* POP_ediStampe = nullptr;
    QMap<QString, QAction*> actions_;
    QMap<QString, QCheckBox*> boxes_;
    QMap<QString, QLineEdit*> fileEdits_;
    QMap<QString, QCheckBox*> useBoxes_; // by the name of their file edit
    QStandardItemModel* nomiModel_ = nullptr;
    QSortFilterProxyModel* nomiSort_ = nullptr;
    QList<QLabel*> fileLabels_;
    QLabel* LAB_batt = nullptr;
    QLabel* LAB_colonne = nullptr;
    QLabel* LAB_nFile = nullptr;
    QLabel* LAB_campo = nullptr;
    QLabel* LAB_lista = nullptr;
    QLabel* LAB_ordine = nullptr;
    QList<QPushButton*> emptyButtons_;
    bool loading_ = false;
};

} // namespace kvlmanager
