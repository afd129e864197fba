#pragma once

// Page 1 of the main window: the register of competitors and teams with their transponders
// ("Concorrenti": the grid, the edit panel with its eight transponder slots, the INFO panel with
// the photo, search, normalisation and the export) and the tree of teams with their members
// ("Team"). The data work is in Manager/data (NomiRegister, NomiGridModel).

#include "Manager/data/NomiRegister.h"
#include "Manager/ui/PageDialogs.h"

#include <QImage>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QTreeWidget;

namespace kvlmanager {

class NomiGridModel;
class TCaptionStrip;
class TDataB;
class TDataNet;
class TFormMain;

// The team prints of the prints page; while none is installed their actions stay disabled.
class TeamPrints {
public:
    virtual ~TeamPrints() = default;
    virtual void PrintTeamCodes(int idTeam, bool preview) = 0;
    virtual void PrintWristbands(int idTeam, int idNome) = 0;
};

// The three fields of the search dialog.
struct SearchFields {
    QString cognome, numero, licenza;
};

// The grid of the competitors: Esc removes the sort, the right button on the titles opens the
// column chooser.
class TNomiGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

signals:
    void escPressed();
    void chooserRequested();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class TFormNomi : public QWidget {
    Q_OBJECT
public:
    enum Tab { tabConcorrenti = 0, tabTeam };

    // `net` may be null (no relay: a save announces nothing).
    TFormNomi(TDataB& dataB, TFormMain& main, TDataNet* net, QWidget* parent = nullptr);
    ~TFormNomi() override;

    void SetDialogs(PageDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // The search dialog: the fields typed on OK, nothing on Cancel; the argument is the field
    // that takes the focus (SearchFocusIndex).
    void SetSearchDialog(std::function<std::optional<SearchFields>(int focus)> dialog) {
        searchDialog_ = std::move(dialog);
    }
    // The webcam dialog: the JPEG taken on OK; "Nuova Foto" stays disabled while there is none.
    void SetPhotoCapture(std::function<std::optional<QByteArray>()> capture);
    void SetTeamPrints(TeamPrints* prints);
    // Whether the Shift key is down (tests say it).
    void SetShiftState(std::function<bool()> shiftDown) { shiftDown_ = std::move(shiftDown); }

    NomiGridModel& model() { return *model_; }
    void FormShow();

    // The grid.
    int CurrentId() const;
    bool GoToId(int idNome);
    QList<int> SelectedRows() const;
    void RefreshGrid();
    void SortByColumn(int column, bool add);
    void RemoveSort();
    // Visible columns (by field) and sort kept in the program's registry key.
    void SaveColumnLayout();
    void LoadColumnLayout();
    void ExecuteColumnChooser();

    // The edit panel.
    bool EditPanelShown() const;
    bool Editing() const { return editing_; }
    int EditId() const { return editId_; }
    void Save();
    void Cancel();
    void Previous();
    void Next();
    // A slot's edit ended with `typed` (Enter: `enter`): validation, the duplicate question and
    // the save that Enter asks for.
    void EndSlotEdit(int slot, const QString& typed, bool enter);
    // The slot's editor closed with `typed`: EndSlotEdit runs once the editor is gone, or at once
    // when a save comes first.
    void SlotCommitted(int slot, const QString& typed, bool enter);
    QString SlotAt(int slot) const;
    // The slot (0-based) that has the focus after a single match; -1 for none.
    int FocusedSlot() const { return focusedSlot_; }
    void SwapNames();
    void ChooseCountry(int index);

    void LoadTeamTree();
    void LoadTeamMembers(int idTeam);

    QImage Photo() const { return foto_; }
    bool InfoShown() const;

    void ACT_aggiungiExecute();
    void ACT_modificaExecute();
    void ACT_eliminaExecute();
    void ACT_trovaExecute();
    void ACT_succExecute();
    void ACT_normalizzaExecute();
    void ACT_infoExecute();
    void ACT_nuovaFotoExecute();
    void ACT_importaFotoExecute();
    void ACT_esportaFotoExecute();
    void ACT_clearFotoExecute();
    void ACT_esportaFileExecute();
    void ACT_zeroTranspExecute();
    void ACT_importaExecute();
    void ACT_stampaTeamA4Execute();
    void ACT_stampaTeamExecute();
    void ACT_stampaPilotaExecute();

    // Page state of the register.
    bool LoadingTeams = false;
    bool KeepEditPanel = false;
    bool SaveAfterCellEdit = false;
    bool OpenedBySearch = false;
    bool DuplicatePending = false;
    int DuplicateRow = -1;
    QWidget* LastEditControl = nullptr;
    int NextMatch = 0;
    int SearchFocusIndex = -1;
    int ExportCount = 0;
    QStringList CountryCodes;

    TCaptionStrip* LMDPanelFill1 = nullptr;
    QTabWidget* PGC_nomi = nullptr;
    QToolBar* TLB_nomi = nullptr;
    TNomiGrid* DBG_nomi = nullptr;
    QMenu* POP_nomi = nullptr;
    QFrame* PAN_info = nullptr;
    QLabel* IMG_foto = nullptr;
    QList<QLabel*> infoValues;
    QFrame* PAN_edit = nullptr;
    QLineEdit* EDI_cognome = nullptr;
    QLineEdit* EDI_nome = nullptr;
    QLineEdit* EDI_nick = nullptr;
    QLineEdit* EDI_numGara = nullptr;
    QLineEdit* EDI_licenza = nullptr;
    QLineEdit* EDI_docnum = nullptr;
    QLineEdit* EDI_indirizzo = nullptr;
    QLineEdit* EDI_citta = nullptr;
    QLineEdit* EDI_email = nullptr;
    QLineEdit* EDI_telefono = nullptr;
    QLineEdit* EDI_natoa = nullptr;
    QDateEdit* DTP_natoil = nullptr;
    QComboBox* CBX_naz = nullptr;
    QSpinBox* SPE_display = nullptr;
    QLineEdit* EDI_note = nullptr;
    QComboBox* CBX_team = nullptr;
    QComboBox* CBX_gruppo = nullptr;
    QComboBox* CBX_classe = nullptr;
    QComboBox* CBX_categ = nullptr;
    QComboBox* CBX_club = nullptr;
    QComboBox* CBX_gomme = nullptr;
    QComboBox* CBX_mezzo = nullptr;
    QComboBox* CBX_user[4] = {};
    QLabel* LAB_user[4] = {};
    QCheckBox* CHB_noTempi = nullptr;
    QCheckBox* CHB_verificato = nullptr;
    QCheckBox* CHB_escluso = nullptr;
    QCheckBox* CHB_team = nullptr;
    QTableWidget* STG_transp = nullptr;
    QPushButton* BTN_ok = nullptr;
    QPushButton* BTN_cancel = nullptr;
    QPushButton* BBT_prima = nullptr;
    QPushButton* BBT_dopo = nullptr;
    QPushButton* LAB_swap = nullptr;
    QTreeWidget* TRV_team = nullptr;
    QTreeWidget* TRV_membri = nullptr;
    QCheckBox* CHB_anteprima = nullptr;

    QAction* ACT_trova = nullptr;
    QAction* ACT_succ = nullptr;
    QAction* ACT_aggiungi = nullptr;
    QAction* ACT_modifica = nullptr;
    QAction* ACT_elimina = nullptr;
    QAction* ACT_salva = nullptr;
    QAction* ACT_normalizza = nullptr;
    QAction* ACT_info = nullptr;
    QAction* ACT_nuovaFoto = nullptr;
    QAction* ACT_importaFoto = nullptr;
    QAction* ACT_esportaFoto = nullptr;
    QAction* ACT_clearFoto = nullptr;
    QAction* ACT_esportaFile = nullptr;
    QAction* ACT_zeroTransp = nullptr;
    QAction* ACT_importa = nullptr;
    QAction* ACT_stampaTeamA4 = nullptr;
    QAction* ACT_stampaTeam = nullptr;
    QAction* ACT_stampaPilota = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildConcorrenti();
    void buildEditPanel(QWidget* parent);
    void buildInfoPanel(QWidget* parent);
    void buildTeam();
    void createActions();
    void retranslate();
    void loadCountries();
    void FillChoiceLists();
    void openEditPanel(int idNome);
    void fillEditPanel(const QVariantMap& row);
    QVariantMap editedColumns() const;
    void setSlots(const SlotTexts& slotList);
    SlotTexts slotTexts() const;
    // Step 1 of Save: false (shown and logged) when the write failed.
    bool postEdit();
    void hideEditPanel();
    void flushPendingSlot();
    // "<" and ">": the edit is saved and the panel moves by `delta` rows.
    void step(int delta);
    void gridRowChanged();
    void selectionChanged();
    void showTotal();
    void loadPhoto();
    void updateInfo();
    void escludoToggled(bool checked);
    // The error's text when the photo could not be written.
    std::optional<QString> writePhoto(const QVariant& picture);
    void reportError(int code, const QString& detail, const QString& heading);

    TDataB& dataB_;
    TFormMain& main_;
    TDataNet* net_;
    PageDialogs dialogs_;
    std::function<std::optional<SearchFields>(int)> searchDialog_;
    std::function<std::optional<QByteArray>()> capture_;
    std::function<bool()> shiftDown_;
    TeamPrints* prints_ = nullptr;
    std::unique_ptr<NomiGridModel> model_;
    bool editing_ = false;
    int editId_ = 0;
    QVariantMap loadedRow_; // the row as the panel opened it
    struct PendingSlot {
        int slot;
        QString typed;
        bool enter;
    };
    std::optional<PendingSlot> pendingSlot_;
    int focusedSlot_ = -1;
    bool loadingPanel_ = false;
    QImage foto_;
    QFormLayout* infoForm_ = nullptr;
};

} // namespace kvlmanager
