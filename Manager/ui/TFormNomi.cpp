/*
 * Runs the competitors' register page: a grid with an info panel beside it and an edit panel
 * below, and a second tab with the teams and their members. An edit goes from openEditPanel, which
 * loads a record and its transponder slots into the controls, through postEdit, which saves them
 * in one call, to RefreshGrid and GoToId, which reload the grid and find the record again. The
 * flag editing_ says that unsaved input is open, editId_ names its record (0 for a new one), and
 * pendingSlot_ holds a slot text that has left its cell editor but is not yet checked. The
 * constructor makes the actions before the tabs, because toolbars and menus are filled with them.
 * Sort order and hidden columns are kept in the settings by field name.
 */
#include "TFormNomi.h"

#include "Manager/data/NomiGridModel.h"
#include "Manager/data/RoleRules.h"
#include "Manager/data/TDataB.h"
#include "Manager/net/TDataNet.h"
#include "Manager/ui/TCaptionStrip.h"
#include "Manager/ui/TFormMain.h"

#include "Common/db/DbError.h"
#include "Common/settings/Registry.h"
#include "Common/ui/TFormChkColonne.h"
#include "Common/util/Error.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kvlmanager {

namespace {

// The items of both team trees carry the two ids under these roles, so the print actions read them
// from the item and do not depend on its displayed text.
constexpr int TeamRole = Qt::UserRole + 1;
constexpr int NomeRole = Qt::UserRole + 2;
// A photo larger than this is no competitor's picture.
constexpr qint64 MaxPhotoBytes = 16 * 1024 * 1024;

// Each byte becomes one character, so this suits plain names of settings, objects and columns; an
// accented letter in a UTF-8 literal would come out as two characters.
QString str(const char* s) {
    return QString::fromLatin1(s);
}

// Looked up at each call and not stored, so the heading follows a change of language.
QString errorHeading() {
    //% "KVL Manager - Error!"
    return qtTrId("datab.IDS_error");
}

// A transponder slot: at most eight characters; the page validates what was typed, so the
// delegate only tells it, with whether Enter ended the edit.
class SlotDelegate : public QStyledItemDelegate {
public:
    // The page is told of each committed text; the parent, here the slot table, owns the delegate.
    SlotDelegate(TFormNomi* page, QObject* parent) : QStyledItemDelegate(parent), page_(page) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(8);
        // Each edit starts without Enter, so a key pressed in an earlier editor cannot turn the
        // end of this one into a save.
        enter_ = false;
        return edit;
    }
    // Writes nothing to the model, unlike the usual delegate: the page gets the raw text and fills
    // the cell itself once it has checked it. The table has a single column, so the row is the
    // slot number, counted from 0.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        const bool enter = enter_;
        enter_ = false;
        page_->SlotCommitted(index.row(), static_cast<QLineEdit*>(editor)->text(), enter);
    }

protected:
    // Only notes the key and passes the event on. The base class answers Enter by committing the
    // editor, which leads to setModelData, so the flag has to be set before the base class sees
    // the event.
    bool eventFilter(QObject* editor, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                enter_ = true;
        }
        return QStyledItemDelegate::eventFilter(editor, e);
    }

private:
    TFormNomi* page_;
    // Mutable because Qt declares createEditor and setModelData const, and both change it.
    mutable bool enter_ = false;
};

// The 16-pixel flag with its white border cropped away.
QIcon flagIcon(const QByteArray& png) {
    // Missing or undecodable bytes give a null image and so an empty icon; the country then shows
    // its text alone.
    QImage image = QImage::fromData(png);
    if (image.isNull())
        return {};
    QRect r = image.rect();
    // Only pure white counts, and transparency is not looked at. The two scans below read r by
    // reference, so each one covers only what the earlier trimming has left.
    const auto white = [&](int x, int y) { return QColor(image.pixel(x, y)) == Qt::white; };
    const auto rowWhite = [&](int y) {
        for (int x = r.left(); x <= r.right(); ++x)
            if (!white(x, y))
                return false;
        return true;
    };
    const auto colWhite = [&](int x) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (!white(x, y))
                return false;
        return true;
    };
    // Each side moves inwards while its outermost line is wholly white. The limit of 1 keeps the
    // rectangle from becoming empty: a 16 by 16 image that is all white shrinks to its last pixel,
    // x 15 and y 15.
    while (r.height() > 1 && rowWhite(r.top()))
        r.setTop(r.top() + 1);
    while (r.height() > 1 && rowWhite(r.bottom()))
        r.setBottom(r.bottom() - 1);
    while (r.width() > 1 && colWhite(r.left()))
        r.setLeft(r.left() + 1);
    while (r.width() > 1 && colWhite(r.right()))
        r.setRight(r.right() - 1);
    return QIcon(QPixmap::fromImage(image.copy(r)));
}

// Gives the three texts as typed, or nothing on Cancel. The focus index counts surname 0, race
// number 1, licence 2, the same order in which ACT_trovaExecute looks for the first filled field.
std::optional<SearchFields> searchDialog(QWidget* parent, int focus) {
    QDialog dialog(parent);
    //% "Competitor search"
    dialog.setWindowTitle(qtTrId("nomi.FormTrova"));
    auto* form = new QFormLayout(&dialog);
    QLineEdit* fields[3] = {new QLineEdit(&dialog), new QLineEdit(&dialog), new QLineEdit(&dialog)};
    fields[1]->setMaxLength(4);
    //% "Surname"
    form->addRow(qtTrId("nomi.LAB_cognome"), fields[0]);
    //% "Race no."
    form->addRow(qtTrId("nomi.colNumGara"), fields[1]);
    //% "Licence"
    form->addRow(qtTrId("nomi.colLicenza"), fields[2]);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // The caller passes -1 after a search with all fields empty; the focus is then left to Qt.
    if (focus >= 0 && focus < 3)
        fields[focus]->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return SearchFields{fields[0]->text(), fields[1]->text(), fields[2]->text()};
}

} // namespace

// Esc is taken here and not handed to the table, because on this grid it removes the sort order;
// the other keys behave as usual.
void TNomiGrid::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        emit escPressed();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

// ---------------------------------------------------------------- the page

TFormNomi::TFormNomi(TDataB& dataB, TFormMain& main, TDataNet* net, QWidget* parent)
    : QWidget(parent), dataB_(dataB), main_(main), net_(net),
      model_(std::make_unique<NomiGridModel>(dataB.database())) {
    setObjectName(str("TFormNomi"));
    dialogs_ = PageDialogs::Standard(this);
    searchDialog_ = [this](int focus) { return searchDialog(this, focus); };
    // Asks for the state of the keyboard at that moment and not for that of the last event, since
    // ACT_normalizzaExecute reads it after a question box has closed.
    shiftDown_ = [] { return QApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LMDPanelFill1 = new TCaptionStrip(this);
    connect(LMDPanelFill1, &TCaptionStrip::clicked, main_.ACT_menu, &QAction::trigger);
    layout->addWidget(LMDPanelFill1);
    PGC_nomi = new QTabWidget(this);
    PGC_nomi->setObjectName(str("PGC_nomi"));
    layout->addWidget(PGC_nomi, 1);
    createActions();
    // The secretary's desk imports nothing, and the track office may lock the register for it:
    // the lock is read once, here.
    const RoleRules rules(dataB_.role());
    ACT_importa->setVisible(rules.ShowsNomiImport());
    const bool editable = rules.NomiEditable(dataB_.INI_secre());
    for (QAction* a : {ACT_aggiungi, ACT_modifica, ACT_elimina})
        a->setEnabled(editable);
    buildConcorrenti();
    buildTeam();
    // Connected after both tabs are in place, and ignored while the page is not visible, so the
    // construction does not query the teams. They are read afresh each time the user goes to the
    // tab.
    connect(PGC_nomi, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == tabTeam && isVisible())
            LoadTeamTree();
    });
    loadCountries();
    LoadColumnLayout();
    // Comes after the build steps because it writes to the tabs, actions and controls they made; a
    // language change runs the same method again.
    retranslate();
}

TFormNomi::~TFormNomi() = default;

void TFormNomi::createActions() {
    // Makes an action whose shortcut works only while the focus is in this page, so Find and F3
    // stay free for other pages. The action has to be added to the page itself, or Qt would not
    // look for its shortcut there.
    const auto action = [this](const char* name, void (TFormNomi::*slot)()) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    ACT_trova = action("ACT_trova", &TFormNomi::ACT_trovaExecute);
    ACT_trova->setShortcut(QKeySequence::Find);
    ACT_succ = action("ACT_succ", &TFormNomi::ACT_succExecute);
    ACT_succ->setShortcut(QKeySequence(Qt::Key_F3));
    ACT_aggiungi = action("ACT_aggiungi", &TFormNomi::ACT_aggiungiExecute);
    ACT_modifica = action("ACT_modifica", &TFormNomi::ACT_modificaExecute);
    ACT_elimina = action("ACT_elimina", &TFormNomi::ACT_eliminaExecute);
    ACT_salva = action("ACT_salva", &TFormNomi::Save);
    ACT_normalizza = action("ACT_normalizza", &TFormNomi::ACT_normalizzaExecute);
    ACT_info = action("ACT_info", &TFormNomi::ACT_infoExecute);
    ACT_nuovaFoto = action("ACT_nuovaFoto", &TFormNomi::ACT_nuovaFotoExecute);
    // Stays off until SetPhotoCapture supplies a way to take a picture.
    ACT_nuovaFoto->setEnabled(false);
    ACT_importaFoto = action("ACT_importaFoto", &TFormNomi::ACT_importaFotoExecute);
    ACT_esportaFoto = action("ACT_esportaFoto", &TFormNomi::ACT_esportaFotoExecute);
    ACT_clearFoto = action("ACT_clearFoto", &TFormNomi::ACT_clearFotoExecute);
    ACT_esportaFile = action("ACT_esportaFile", &TFormNomi::ACT_esportaFileExecute);
    ACT_zeroTransp = action("ACT_zeroTransp", &TFormNomi::ACT_zeroTranspExecute);
    ACT_importa = action("ACT_importa", &TFormNomi::ACT_importaExecute);
    ACT_stampaTeamA4 = action("ACT_stampaTeamA4", &TFormNomi::ACT_stampaTeamA4Execute);
    ACT_stampaTeam = action("ACT_stampaTeam", &TFormNomi::ACT_stampaTeamExecute);
    ACT_stampaPilota = action("ACT_stampaPilota", &TFormNomi::ACT_stampaPilotaExecute);
    // Nothing can be printed before SetTeamPrints has been called.
    for (QAction* a : {ACT_stampaTeamA4, ACT_stampaTeam, ACT_stampaPilota})
        a->setEnabled(false);
}

void TFormNomi::buildConcorrenti() {
    auto* page = new QWidget(PGC_nomi);
    page->setObjectName(str("PAG_concorrenti"));
    auto* layout = new QVBoxLayout(page);
    TLB_nomi = new QToolBar(page);
    TLB_nomi->setObjectName(str("TLB_nomi"));
    TLB_nomi->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TLB_nomi->addActions({ACT_trova, ACT_succ});
    TLB_nomi->addSeparator();
    TLB_nomi->addActions({ACT_aggiungi, ACT_modifica, ACT_elimina});
    TLB_nomi->addSeparator();
    TLB_nomi->addActions({ACT_normalizza, ACT_info, ACT_esportaFile, ACT_zeroTransp, ACT_importa});
    layout->addWidget(TLB_nomi);

    auto* middle = new QHBoxLayout;
    DBG_nomi = new TNomiGrid(page);
    DBG_nomi->setObjectName(str("DBG_nomi"));
    DBG_nomi->setModel(model_.get());
    DBG_nomi->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG_nomi->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are not edited in place: a double click opens the edit panel, where the record is
    // saved as a whole.
    DBG_nomi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG_nomi->verticalHeader()->setDefaultSectionSize(DBG_nomi->fontMetrics().height() + 6);
    DBG_nomi->verticalHeader()->hide();
    DBG_nomi->horizontalHeader()->setSectionsClickable(true);
    DBG_nomi->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    DBG_nomi->setContextMenuPolicy(Qt::CustomContextMenu);
    // Team rows carry their team's name in bold.
    struct TeamDelegate : QStyledItemDelegate {
        using QStyledItemDelegate::QStyledItemDelegate;
        NomiGridModel* model = nullptr;
        void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
            QStyledItemDelegate::initStyleOption(o, i);
            // The column is looked up by its field name, so the bold type stays with the team if
            // the order of the fields changes.
            if (i.column() == NomiGridModel::ColumnOf(str("team")) && model->IsTeam(i.row()))
                o->font.setBold(true);
        }
    };
    // Parented to the grid because setItemDelegate does not take ownership. The model has to be
    // set before the first paint, as initStyleOption uses it without a test.
    auto* delegate = new TeamDelegate(DBG_nomi);
    delegate->model = model_.get();
    DBG_nomi->setItemDelegate(delegate);
    // A plain click sorts by that column alone; with Ctrl the column is added behind those already
    // sorted by.
    connect(DBG_nomi->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        SortByColumn(c, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    connect(DBG_nomi->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this] { ExecuteColumnChooser(); });
    connect(DBG_nomi, &TNomiGrid::escPressed, this, &TFormNomi::RemoveSort);
    connect(DBG_nomi, &QAbstractItemView::doubleClicked, this, [this] { ACT_modificaExecute(); });
    // The selection model is created by setModel, so these two connections must follow it; a later
    // setModel would bring a new selection model without them.
    connect(DBG_nomi->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { gridRowChanged(); });
    connect(DBG_nomi->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(); });
    // Keeps the count in the status bar right after a reset of the model, whichever method caused
    // it.
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { showTotal(); });
    middle->addWidget(DBG_nomi, 1);
    // Creates PAN_info, so it has to run before the panel is put into the layout; the same goes
    // for buildEditPanel and PAN_edit below.
    buildInfoPanel(page);
    middle->addWidget(PAN_info);
    layout->addLayout(middle, 1);
    buildEditPanel(page);
    layout->addWidget(PAN_edit);

    POP_nomi = new QMenu(this);
    POP_nomi->setObjectName(str("POP_nomi"));
    POP_nomi->addAction(ACT_trova);
    POP_nomi->addSeparator();
    POP_nomi->addActions({ACT_aggiungi, ACT_modifica, ACT_elimina});
    POP_nomi->addSeparator();
    POP_nomi->addActions({ACT_esportaFoto, ACT_importaFoto, ACT_clearFoto, ACT_nuovaFoto});
    POP_nomi->addSeparator();
    POP_nomi->addActions({ACT_esportaFile, ACT_normalizza});
    POP_nomi->addSeparator();
    POP_nomi->addAction(ACT_info);
    // A scrolling view reports the position relative to its viewport, so it is the viewport that
    // maps it to the screen.
    connect(DBG_nomi, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { POP_nomi->popup(DBG_nomi->viewport()->mapToGlobal(p)); });
    // Added without a text, which retranslate sets by tab index; the order of the two build calls
    // must therefore agree with tabConcorrenti and tabTeam.
    PGC_nomi->addTab(page, QString());
}

void TFormNomi::buildInfoPanel(QWidget* parent) {
    PAN_info = new QFrame(parent);
    PAN_info->setObjectName(str("PAN_info"));
    PAN_info->setFrameShape(QFrame::StyledPanel);
    PAN_info->setFixedWidth(260);
    auto* outer = new QVBoxLayout(PAN_info);
    outer->setContentsMargins(0, 0, 0, 0);
    // A short window scrolls the panel rather than piling its lines on the photo.
    auto* scroll = new QScrollArea(PAN_info);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(content);
    auto* title = new QLabel(str("INFO"), content);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    IMG_foto = new QLabel(content);
    IMG_foto->setObjectName(str("IMG_foto"));
    IMG_foto->setFixedSize(220, 220);
    IMG_foto->setAlignment(Qt::AlignCenter);
    IMG_foto->setFrameShape(QFrame::Box);
    layout->addWidget(IMG_foto);
    auto* grid = new QFormLayout;
    infoForm_ = grid;
    // Twelve empty rows, filled in two places: FormShow sets the titles and updateInfo the values.
    // All three go by position, so a row added here needs an entry in both lists.
    for (int i = 0; i < 12; ++i) {
        auto* value = new QLabel(content);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addRow(new QLabel(content), value);
        infoValues << value;
    }
    layout->addLayout(grid);
    layout->addStretch(1);
    PAN_info->hide();
}

void TFormNomi::buildEditPanel(QWidget* parent) {
    PAN_edit = new QFrame(parent);
    PAN_edit->setObjectName(str("PAN_edit"));
    PAN_edit->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QHBoxLayout(PAN_edit);
    auto* grid = new QGridLayout;
    outer->addLayout(grid, 1);

    // The event filter makes Enter save the record from any of these fields and remembers the
    // field that was left last, which step uses to put the focus back.
    const auto lineEdit = [this](const char* name) {
        auto* e = new QLineEdit(PAN_edit);
        e->setObjectName(QLatin1String(name));
        e->installEventFilter(this);
        return e;
    };
    // An editable list: known values are offered and others can be typed, without being added to
    // the list. The keyboard focus sits in the inner line edit, so that needs the filter as well
    // as the combo.
    const auto combo = [this](const char* name) {
        auto* c = new QComboBox(PAN_edit);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
        return c;
    };
    EDI_cognome = lineEdit("EDI_cognome");
    EDI_nome = lineEdit("EDI_nome");
    EDI_nick = lineEdit("EDI_nick");
    EDI_numGara = lineEdit("EDI_numGara");
    EDI_numGara->setMaxLength(10);
    // Removes outer spaces while typing, so "12 " turns into "12" at once. The signal comes only
    // from the user's typing, so setText does not call this again.
    connect(EDI_numGara, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.trimmed())
            EDI_numGara->setText(t.trimmed());
    });
    EDI_licenza = lineEdit("EDI_licenza");
    EDI_docnum = lineEdit("EDI_docnum");
    EDI_indirizzo = lineEdit("EDI_indirizzo");
    EDI_citta = lineEdit("EDI_citta");
    EDI_email = lineEdit("EDI_email");
    EDI_telefono = lineEdit("EDI_telefono");
    EDI_natoa = lineEdit("EDI_natoa");
    EDI_note = lineEdit("EDI_note");
    DTP_natoil = new QDateEdit(PAN_edit);
    DTP_natoil->setObjectName(str("DTP_natoil"));
    DTP_natoil->setDisplayFormat(str("dd/MM/yyyy"));
    // The lowest date stands for "no date".
    DTP_natoil->setMinimumDate(QDate(1899, 12, 30));
    // Qt shows this text in place of the minimum date. It has to be a space, since an empty text
    // would switch the feature off and 30/12/1899 would appear. fillEditPanel sets the minimum for
    // a missing date and editedColumns turns it back into null.
    DTP_natoil->setSpecialValueText(str(" "));
    DTP_natoil->installEventFilter(this);
    CBX_naz = new QComboBox(PAN_edit);
    CBX_naz->setObjectName(str("CBX_naz"));
    CBX_naz->setIconSize(QSize(16, 16));
    CBX_naz->installEventFilter(this);
    connect(CBX_naz, &QComboBox::activated, this, &TFormNomi::ChooseCountry);
    SPE_display = new QSpinBox(PAN_edit);
    SPE_display->setObjectName(str("SPE_display"));
    SPE_display->setRange(0, 9999);
    SPE_display->installEventFilter(this);
    CBX_team = combo("CBX_team");
    CBX_gruppo = combo("CBX_gruppo");
    CBX_classe = combo("CBX_classe");
    CBX_categ = combo("CBX_categ");
    CBX_club = combo("CBX_club");
    CBX_gomme = combo("CBX_gomme");
    CBX_mezzo = combo("CBX_mezzo");
    for (int i = 0; i < 4; ++i) {
        CBX_user[i] = combo("CBX_user");
        // Replaces the shared name given by the helper: the numbers run from 1 to 4, as in the
        // columns user1 to user4.
        CBX_user[i]->setObjectName(QStringLiteral("CBX_user%1").arg(i + 1));
        LAB_user[i] = new QLabel(PAN_edit);
    }
    CHB_noTempi = new QCheckBox(PAN_edit);
    CHB_verificato = new QCheckBox(PAN_edit);
    CHB_escluso = new QCheckBox(PAN_edit);
    CHB_escluso->setObjectName(str("CHB_escluso"));
    // Only the user's tick asks: loading a record into the panel does not.
    connect(CHB_escluso, &QCheckBox::clicked, this, &TFormNomi::escludoToggled);
    CHB_team = new QCheckBox(PAN_edit);
    CHB_team->setObjectName(str("CHB_team"));

    struct Field {
        const char* id;
        QWidget* control;
    };
    const Field fields[] = {
        {"nomi.LAB_cognome", EDI_cognome},
        {"nomi.LAB_nome", EDI_nome},
        {"nomi.LAB_nick", EDI_nick},
        {"nomi.LAB_numGara", EDI_numGara},
        {"nomi.LAB_licenza", EDI_licenza},
        {"nomi.LAB_docnum", EDI_docnum},
        {"nomi.LAB_indirizzo", EDI_indirizzo},
        {"nomi.LAB_citta", EDI_citta},
        {"nomi.LAB_email", EDI_email},
        {"nomi.LAB_telefono", EDI_telefono},
        {"nomi.LAB_natoa", EDI_natoa},
        {"nomi.LAB_natoil", DTP_natoil},
        {"nomi.LAB_naz", CBX_naz},
        {"nomi.LAB_display", SPE_display},
        {"nomi.LAB_gruppo", CBX_gruppo},
        {"nomi.LAB_team", CBX_team},
        {"nomi.LAB_classe", CBX_classe},
        {"nomi.LAB_gomme", CBX_gomme},
        {"nomi.LAB_categ", CBX_categ},
        {"nomi.LAB_mezzo", CBX_mezzo},
        {"nomi.LAB_club", CBX_club},
        {"nomi.LAB_note", EDI_note},
    };
    int n = 0;
    // Four label and control pairs to a row. The sixth field, n = 5, lands in row 1 with its label
    // in column 2 and its control in column 3.
    for (const Field& f : fields) {
        auto* label = new QLabel(PAN_edit);
        // The text id stays with the label, so retranslate can find the labels of the panel and
        // fill them without a list of its own.
        label->setProperty("textId", QByteArray(f.id));
        grid->addWidget(label, n / 4, (n % 4) * 2);
        grid->addWidget(f.control, n / 4, (n % 4) * 2 + 1);
        ++n;
    }
    // Carries on in the same grid after the 22 fields above, at n = 22 to 25, which is rows 5 and
    // 6. These labels have no text id, because their captions come from the settings in FormShow.
    for (int i = 0; i < 4; ++i, ++n) {
        grid->addWidget(LAB_user[i], n / 4, (n % 4) * 2);
        grid->addWidget(CBX_user[i], n / 4, (n % 4) * 2 + 1);
    }
    auto* ticks = new QHBoxLayout;
    for (QCheckBox* c : {CHB_noTempi, CHB_verificato, CHB_escluso, CHB_team})
        ticks->addWidget(c);
    ticks->addStretch(1);
    // With n at 26 this is row 7, just below the last fields, across all eight columns.
    grid->addLayout(ticks, n / 4 + 1, 0, 1, 8);

    auto* right = new QVBoxLayout;
    STG_transp = new QTableWidget(TranspSlots, 1, PAN_edit);
    STG_transp->setObjectName(str("STG_transp"));
    STG_transp->setItemDelegate(new SlotDelegate(this, STG_transp));
    STG_transp->horizontalHeader()->setStretchLastSection(true);
    STG_transp->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Every slot gets its item here and keeps it, so setSlots, slotTexts and SlotAt may use
    // item(r, 0) without testing for null.
    for (int r = 0; r < TranspSlots; ++r) {
        STG_transp->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
        STG_transp->setItem(r, 0, new QTableWidgetItem);
    }
    STG_transp->setFixedWidth(170);
    // The header and the eight slots in view at once.
    const int rowHeight = STG_transp->fontMetrics().height() + 6;
    STG_transp->verticalHeader()->setDefaultSectionSize(rowHeight);
    STG_transp->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    STG_transp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    STG_transp->setMinimumHeight(rowHeight * (TranspSlots + 1) + 6);
    right->addWidget(STG_transp, 1);
    auto* buttons = new QHBoxLayout;
    BBT_prima = new QPushButton(str("<"), PAN_edit);
    BBT_prima->setObjectName(str("BBT_prima"));
    BBT_dopo = new QPushButton(str(">"), PAN_edit);
    BBT_dopo->setObjectName(str("BBT_dopo"));
    LAB_swap = new QPushButton(str("<->"), PAN_edit);
    LAB_swap->setObjectName(str("LAB_swap"));
    LAB_swap->setFlat(true);
    BTN_ok = new QPushButton(str("Ok"), PAN_edit);
    BTN_ok->setObjectName(str("BTN_ok"));
    BTN_cancel = new QPushButton(PAN_edit);
    BTN_cancel->setObjectName(str("BTN_cancel"));
    // These three leave the focus in the field being edited. When openEditPanel then moves it to
    // the surname, the focus-out event records that field, and step can return to it.
    for (QPushButton* b : {BBT_prima, BBT_dopo, LAB_swap})
        b->setFocusPolicy(Qt::NoFocus);
    connect(BBT_prima, &QPushButton::clicked, this, &TFormNomi::Previous);
    connect(BBT_dopo, &QPushButton::clicked, this, &TFormNomi::Next);
    connect(LAB_swap, &QPushButton::clicked, this, &TFormNomi::SwapNames);
    connect(BTN_ok, &QPushButton::clicked, ACT_salva, &QAction::trigger);
    connect(BTN_cancel, &QPushButton::clicked, this, &TFormNomi::Cancel);
    for (QPushButton* b : {BBT_prima, BBT_dopo, LAB_swap, BTN_ok, BTN_cancel})
        buttons->addWidget(b);
    right->addLayout(buttons);
    outer->addLayout(right);
    PAN_edit->hide();
}

void TFormNomi::buildTeam() {
    auto* page = new QWidget(PGC_nomi);
    page->setObjectName(str("PAG_team"));
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QToolBar(page);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions({ACT_stampaTeamA4, ACT_stampaTeam, ACT_stampaPilota});
    CHB_anteprima = new QCheckBox(page);
    CHB_anteprima->setObjectName(str("CHB_anteprima"));
    // Set before the signal is connected, so reading the stored choice does not write it back.
    // Without a stored value the preview is on.
    CHB_anteprima->setChecked(dataB_.INI_dati().readBool(str("nomiAnteprima"), true));
    connect(CHB_anteprima, &QCheckBox::toggled, this,
            [this](bool on) { dataB_.INI_dati().writeBool(str("nomiAnteprima"), on); });
    bar->addWidget(CHB_anteprima);
    layout->addWidget(bar);
    auto* trees = new QHBoxLayout;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The padded columns of the members line up only in a fixed-width font.
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    TRV_team = new QTreeWidget(page);
    TRV_team->setObjectName(str("TRV_team"));
    TRV_membri = new QTreeWidget(page);
    TRV_membri->setObjectName(str("TRV_membri"));
    for (QTreeWidget* t : {TRV_team, TRV_membri}) {
        t->setHeaderHidden(true);
        t->setFont(fixed);
        // The menu of each tree is made up of the actions added to that tree just below.
        t->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    TRV_team->addActions({ACT_stampaTeam, ACT_stampaTeamA4});
    TRV_membri->addAction(ACT_stampaPilota);
    // Clearing the tree reports a change to no item, and filling it may report changes too;
    // neither must load members. LoadTeamTree drops the flag before it picks the first team, so
    // that choice does come through.
    connect(TRV_team, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!LoadingTeams && item)
            LoadTeamMembers(item->data(0, TeamRole).toInt());
    });
    trees->addWidget(TRV_team, 1);
    trees->addWidget(TRV_membri, 2);
    layout->addLayout(trees, 1);
    PGC_nomi->addTab(page, QString());
}

// Holds the translated texts of the tabs, actions and controls in one place, so the constructor
// and a language change share it. The captions taken from the settings are left to FormShow.
void TFormNomi::retranslate() {
    //% "REGISTER"
    LMDPanelFill1->setText(qtTrId("nomi.LMDPanelFill1"));
    //% "Competitors"
    PGC_nomi->setTabText(tabConcorrenti, qtTrId("nomi.PAG_concorrenti"));
    //% "Team"
    PGC_nomi->setTabText(tabTeam, qtTrId("nomi.PAG_team"));
    const auto texts = [](QAction* a, const QString& text, const QString& hint) {
        a->setText(text);
        a->setToolTip(hint);
        a->setStatusTip(hint);
    };
    //% "Find"
    texts(ACT_trova, qtTrId("nomi.ACT_trova"),
          //% "Searches a competitor by surname or licence"
          qtTrId("nomi.ACT_trovaHint"));
    //% "Next"
    texts(ACT_succ, qtTrId("nomi.ACT_succ"),
          //% "Goes to the next competitor matching the search"
          qtTrId("nomi.ACT_succHint"));
    //% "Add"
    texts(ACT_aggiungi, qtTrId("nomi.ACT_aggiungi"),
          //% "Adds a new competitor"
          qtTrId("nomi.ACT_aggiungiHint"));
    //% "Edit"
    texts(ACT_modifica, qtTrId("nomi.ACT_modifica"),
          //% "Edits the competitor's data"
          qtTrId("nomi.ACT_modificaHint"));
    //% "Delete"
    texts(ACT_elimina, qtTrId("nomi.ACT_elimina"),
          //% "Deletes the selected competitor"
          qtTrId("nomi.ACT_eliminaHint"));
    ACT_salva->setText(str("Ok"));
    //% "Normalise"
    texts(ACT_normalizza, qtTrId("nomi.ACT_normalizza"),
          // Two lines: the initial capitals, and upper case with Shift.
          qtTrId("nomi.ACT_normalizzaHint"));
    //% "Info"
    texts(ACT_info, qtTrId("nomi.ACT_info"),
          //% "Shows or hides the information panel"
          qtTrId("nomi.ACT_infoHint"));
    //% "New Photo"
    texts(ACT_nuovaFoto, qtTrId("nomi.ACT_nuovaFoto"),
          //% "Takes a new photo from the camera and updates the register"
          qtTrId("nomi.ACT_nuovaFotoHint"));
    //% "Import Photo"
    texts(ACT_importaFoto, qtTrId("nomi.ACT_importaFoto"),
          //% "Changes the competitor's picture"
          qtTrId("nomi.ACT_importaFotoHint"));
    //% "Export Photo"
    texts(ACT_esportaFoto, qtTrId("nomi.ACT_esportaFoto"),
          //% "Exports the competitor's picture"
          qtTrId("nomi.ACT_esportaFotoHint"));
    //% "Clear Photo"
    texts(ACT_clearFoto, qtTrId("nomi.ACT_clearFoto"),
          //% "Clears the picture"
          qtTrId("nomi.ACT_clearFotoHint"));
    //% "Export Entrants"
    texts(ACT_esportaFile, qtTrId("nomi.ACT_esportaFile"),
          //% "Exports a file with all the visible data of the register"
          qtTrId("nomi.ACT_esportaFileHint"));
    //% "Clear transponders"
    texts(ACT_zeroTransp, qtTrId("nomi.ACT_zeroTransp"),
          //% "Clears every transponder of the competitors in the register"
          qtTrId("nomi.ACT_zeroTranspHint"));
    //% "Import"
    texts(ACT_importa, qtTrId("nomi.ACT_importa"),
          //% "Imports the competitors from an Excel file"
          qtTrId("nomi.ACT_importaHint"));
    //% "Print Team Codes"
    texts(ACT_stampaTeamA4, qtTrId("nomi.ACT_stampaTeamA4"),
          //% "Prints the team's codes on paper"
          qtTrId("nomi.ACT_stampaTeamA4Hint"));
    //% "Print Team Wristbands"
    texts(ACT_stampaTeam, qtTrId("nomi.ACT_stampaTeam"),
          //% "Prints every wristband of the selected team"
          qtTrId("nomi.ACT_stampaTeamHint"));
    //% "Print Driver Wristband"
    texts(ACT_stampaPilota, qtTrId("nomi.ACT_stampaPilota"),
          //% "Prints the wristband of the selected driver"
          qtTrId("nomi.ACT_stampaPilotaHint"));
    //% "Preview"
    CHB_anteprima->setText(qtTrId("nomi.CHB_anteprima"));
    //% "Hide times"
    CHB_noTempi->setText(qtTrId("nomi.CHB_noTempi"));
    //% "Verified"
    CHB_verificato->setText(qtTrId("nomi.colVerificato"));
    //% "Excluded"
    CHB_escluso->setText(qtTrId("nomi.colEscluso"));
    //% "The competitor is left out of the composition of the following phases"
    CHB_escluso->setToolTip(qtTrId("nomi.CHB_esclusoHint"));
    CHB_team->setText(str("Team"));
    //% "Tick when this is the Team Master"
    CHB_team->setToolTip(qtTrId("nomi.CHB_teamHint"));
    //% "Competitor surname / Team name"
    EDI_cognome->setToolTip(qtTrId("nomi.EDI_cognomeHint"));
    //% "No. of the (VERO) display the race times are sent to"
    SPE_display->setToolTip(qtTrId("nomi.SPE_displayHint"));
    //% "Previous competitor"
    BBT_prima->setToolTip(qtTrId("nomi.BBT_primaHint"));
    //% "Next competitor"
    BBT_dopo->setToolTip(qtTrId("nomi.BBT_dopoHint"));
    //% "Swaps name and surname"
    LAB_swap->setToolTip(qtTrId("nomi.LAB_swapHint"));
    //% "Cancel"
    BTN_cancel->setText(qtTrId("nomi.BTN_cancel"));
    STG_transp->setHorizontalHeaderItem(0, new QTableWidgetItem(str("Transponder")));
    for (QLabel* label : PAN_edit->findChildren<QLabel*>()) {
        const QByteArray id = label->property("textId").toByteArray();
        // Labels without an id, such as the four user captions, keep the text they have.
        if (!id.isEmpty())
            label->setText(qtTrId(id.constData()));
    }
    model_->Retranslate();
}

void TFormNomi::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(e);
}

void TFormNomi::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only the page being shown: a window restored from the task bar keeps an open edit.
    if (!e->spontaneous())
        FormShow();
}

// An empty function is accepted and switches the action off again.
void TFormNomi::SetPhotoCapture(std::function<std::optional<QByteArray>()> capture) {
    capture_ = std::move(capture);
    ACT_nuovaFoto->setEnabled(bool(capture_));
}

// Keeps the pointer without owning it, so the object must outlive its use here; null switches the
// three actions off. The team codes on paper also need a report printer in the settings, which
// FormShow tests again on each show in case it has changed.
void TFormNomi::SetTeamPrints(TeamPrints* prints) {
    prints_ = prints;
    ACT_stampaTeam->setEnabled(prints_ != nullptr);
    ACT_stampaPilota->setEnabled(prints_ != nullptr);
    ACT_stampaTeamA4->setEnabled(prints_ && !dataB_.settings().reportPrinter.isEmpty());
}

// Puts the page into its starting state each time it is shown: an edit still open is dropped
// without a question, the search is forgotten, and the grid is read again.
void TFormNomi::FormShow() {
    LastEditControl = nullptr;
    hideEditPanel();
    OpenedBySearch = false;
    ACT_succ->setEnabled(false);
    ACT_stampaTeamA4->setEnabled(prints_ && !dataB_.settings().reportPrinter.isEmpty());
    const ManagerSettings& s = dataB_.settings();
    const std::array<QString, 4> captions{s.userCaption1, s.userCaption2, s.userCaption3,
                                          s.userCaption4};
    // The four user captions go to three places: the grid's headers here, the edit panel's labels,
    // and the last four titles of the info panel.
    model_->SetUserCaptions(captions);
    for (int i = 0; i < 4; ++i)
        LAB_user[i]->setText(captions[std::size_t(i)]);
    // Must stay in the order of the field list in updateInfo, since titles and values meet only by
    // position.
    const QStringList infoTitles{qtTrId("nomi.LAB_cognome"),
                                 qtTrId("nomi.LAB_nome"),
                                 qtTrId("nomi.LAB_nick"),
                                 qtTrId("nomi.LAB_licenza"),
                                 qtTrId("nomi.LAB_gruppo"),
                                 qtTrId("nomi.LAB_team"),
                                 qtTrId("nomi.LAB_categ"),
                                 qtTrId("nomi.LAB_classe"),
                                 captions[0],
                                 captions[1],
                                 captions[2],
                                 captions[3]};
    for (int i = 0; i < infoValues.size(); ++i)
        if (auto* label = qobject_cast<QLabel*>(infoForm_->labelForField(infoValues[i])))
            label->setText(infoTitles.value(i));
    RefreshGrid();
}

// Fills two lists side by side: the code at a position in CountryCodes belongs to the entry at
// that position in CBX_naz. The edit panel goes from code to index and back through this, so both
// must be filled and cleared together.
void TFormNomi::loadCountries() {
    CountryCodes.clear();
    CBX_naz->clear();
    try {
        QSqlQuery q = kvl::Exec(dataB_.database(),
                                str("SELECT iso3, country, flag16 FROM country ORDER BY iso3"));
        while (q.next()) {
            CountryCodes << q.value(0).toString();
            CBX_naz->addItem(flagIcon(q.value(2).toByteArray()),
                             q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString());
        }
    } catch (const kvl::DbError& e) {
        dataB_.LogError(0, e.message(), false, errorHeading());
    }
}

// ---------------------------------------------------------------- the grid

int TFormNomi::CurrentId() const {
    // Without a current row the model is asked for row -1. The callers take an id of 0 as "no
    // competitor".
    return model_->IdAt(DBG_nomi->currentIndex().row());
}

// Makes the competitor's row current and keeps the column, so the grid does not jump sideways.
// Returns false, leaving the current row alone, when the id is not among the rows.
bool TFormNomi::GoToId(int idNome) {
    const int row = model_->RowOf(idNome);
    if (row < 0)
        return false;
    // With no current cell the column is -1, which would make an invalid index; the first column
    // is used then.
    DBG_nomi->setCurrentIndex(model_->index(row, std::max(0, DBG_nomi->currentIndex().column())));
    return true;
}

// The order follows the selection and not the grid, so callers that need grid order sort the list
// themselves.
QList<int> TFormNomi::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : DBG_nomi->selectionModel()->selectedRows())
        rows << i.row();
    return rows;
}

void TFormNomi::RefreshGrid() {
    // Remembered by id and taken before the reload, because the same competitor may stand in
    // another row afterwards. If he is gone, the first row becomes current.
    const int id = CurrentId();
    try {
        model_->Reload();
    } catch (const kvl::Error& e) {
        reportError(209, e.message(), errorHeading());
        return;
    }
    if (!GoToId(id) && model_->rowCount() > 0)
        DBG_nomi->setCurrentIndex(model_->index(0, 0));
    // Making a row current also selects it, so the selection is emptied again; the current row
    // stays. This makes selectionChanged write its count to the status bar, which is why showTotal
    // comes after it.
    DBG_nomi->selectionModel()->clearSelection();
    showTotal();
}

void TFormNomi::SortByColumn(int column, bool add) {
    const QString field = NomiGridModel::Fields().value(column);
    // The column moves to the end of the list instead of appearing twice. Sorted by cognome and
    // nome, Ctrl with a click on cognome gives nome, cognome; a plain click gives cognome alone.
    QStringList sort = add ? model_->SortFields() : QStringList();
    sort.removeAll(field);
    sort << field;
    try {
        model_->SetSort(sort);
    } catch (const kvl::Error& e) {
        reportError(209, e.message(), errorHeading());
        return;
    }
    DBG_nomi->horizontalHeader()->setSortIndicatorShown(true);
    // The header can mark only one column, so with several sort fields it shows the one clicked
    // last.
    DBG_nomi->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    if (model_->rowCount() > 0)
        DBG_nomi->setCurrentIndex(model_->index(0, 0));
    SaveColumnLayout();
}

void TFormNomi::RemoveSort() {
    try {
        model_->SetSort({});
    } catch (const kvl::Error& e) {
        reportError(209, e.message(), errorHeading());
        return;
    }
    DBG_nomi->horizontalHeader()->setSortIndicatorShown(false);
    if (model_->rowCount() > 0)
        DBG_nomi->setCurrentIndex(model_->index(0, 0));
    SaveColumnLayout();
}

// Stores both lists as field names joined by commas, so a stored layout does not depend on the
// position of the columns.
void TFormNomi::SaveColumnLayout() {
    QStringList hidden;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (DBG_nomi->isColumnHidden(c))
            hidden << NomiGridModel::Fields().at(c);
    dataB_.INI_dati().writeString(str("nomiHidden"), hidden.join(QLatin1Char(',')));
    dataB_.INI_dati().writeString(str("nomiSort"), model_->SortFields().join(QLatin1Char(',')));
}

// With nothing stored both texts are empty, so all columns are shown and no sort is set.
void TFormNomi::LoadColumnLayout() {
    const QStringList hidden =
        dataB_.INI_dati().readString(str("nomiHidden")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int c = 0; c < model_->columnCount(); ++c)
        DBG_nomi->setColumnHidden(c, hidden.contains(NomiGridModel::Fields().at(c)));
    QStringList sort;
    // Only names of the grid's own columns are kept from the stored value.
    for (const QString& f :
         dataB_.INI_dati().readString(str("nomiSort")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (NomiGridModel::Fields().contains(f))
            sort << f;
    try {
        model_->SetSort(sort);
    } catch (const kvl::Error& e) {
        dataB_.LogError(209, e.message(), false, errorHeading());
    }
}

void TFormNomi::ExecuteColumnChooser() {
    kvl::ui::TFormChkColonne chooser(this);
    // The chooser works with column numbers while the model and the settings use field names. The
    // sort is translated on the way in and, from the same list as the dialog leaves it, on the way
    // out.
    QList<int> sort;
    for (const QString& f : model_->SortFields())
        sort << NomiGridModel::ColumnOf(f);
    if (chooser.ExecuteWithSort(DBG_nomi, sort) != QDialog::Accepted)
        return;
    QStringList fields;
    for (const int c : sort)
        fields << NomiGridModel::Fields().value(c);
    try {
        model_->SetSort(fields);
    } catch (const kvl::Error& e) {
        reportError(209, e.message(), errorHeading());
    }
    // Reached after a refused sort as well, so the choice of hidden columns is stored in either
    // case, along with the sort the model then holds.
    SaveColumnLayout();
}

void TFormNomi::gridRowChanged() {
    // Closes a panel whose edit is already finished when the user moves to another row. An open
    // edit stays, since it is saved by editId_ and not by the current row. KeepEditPanel covers
    // step, which changes rows between saving one record and opening the next.
    if (PAN_edit->isVisible() && !editing_ && !KeepEditPanel) {
        hideEditPanel();
        OpenedBySearch = false;
    }
    if (InfoShown())
        loadPhoto();
}

void TFormNomi::selectionChanged() {
    //% "Selection:"
    main_.SetStatusText(
        4, qtTrId("nomi.IDS11sel") + QLatin1Char(' ') + QString::number(SelectedRows().size()),
        QString());
}

void TFormNomi::showTotal() {
    // With several rows selected the status bar keeps their number; total and selection are
    // written to the same field.
    if (SelectedRows().size() > 1)
        return;
    //% "Total:"
    main_.SetStatusText(
        4, qtTrId("nomi.IDS18") + QLatin1Char(' ') + QString::number(model_->rowCount()),
        QString());
}

// ---------------------------------------------------------------- the edit panel

bool TFormNomi::EditPanelShown() const {
    return PAN_edit->isVisible();
}

void TFormNomi::FillChoiceLists() {
    // The qualified name is needed because this method hides the free function of the same name.
    // Clearing and refilling the combos disturbs their text, even setting the first entry, so
    // fillEditPanel has to run after this.
    const ChoiceLists lists = kvlmanager::FillChoiceLists(dataB_.database());
    const auto fill = [](QComboBox* c, const QStringList& items) {
        c->clear();
        c->addItems(items);
    };
    fill(CBX_team, lists.team);
    fill(CBX_gruppo, lists.gruppo);
    fill(CBX_classe, lists.classe);
    fill(CBX_categ, lists.categ);
    fill(CBX_club, lists.club);
    fill(CBX_gomme, lists.gomme);
    fill(CBX_mezzo, lists.mezzo);
    for (int i = 0; i < 4; ++i)
        fill(CBX_user[i], lists.user[std::size_t(i)]);
}

// Opens the panel for a competitor, or for a new one when the id is 0. If the record cannot be
// read or no longer exists, it returns before touching the fields, the slots or editId_.
void TFormNomi::openEditPanel(int idNome) {
    FillChoiceLists();
    QVariantMap row;
    if (idNome != 0) {
        try {
            row = LoadNome(dataB_.database(), idNome);
        } catch (const kvl::Error& e) {
            reportError(201, e.message(), errorHeading());
            return;
        }
        if (row.isEmpty())
            return;
    }
    // A slot text still waiting belongs to the previous edit and must not end up in this record.
    pendingSlot_.reset();
    setSlots(LoadTransponders(dataB_.database(), idNome));
    // Kept for editedColumns, which falls back on the stored country when the list does not know
    // its code.
    loadedRow_ = row;
    fillEditPanel(row);
    editId_ = idNome;
    editing_ = true;
    focusedSlot_ = -1;
    PAN_edit->show();
    EDI_cognome->setFocus();
}

void TFormNomi::fillEditPanel(const QVariantMap& row) {
    // An empty row blanks the controls, which is how a new record starts. The flag keeps
    // escludoToggled from asking its question while the panel is being filled.
    loadingPanel_ = true;
    const auto text = [&row](const char* c) { return row.value(QLatin1String(c)).toString(); };
    const auto flag = [&row](const char* c) { return row.value(QLatin1String(c)).toInt() != 0; };
    EDI_cognome->setText(text("cognome"));
    EDI_nome->setText(text("nome"));
    EDI_nick->setText(text("nick"));
    EDI_numGara->setText(text("numGara").trimmed());
    EDI_licenza->setText(text("licenza"));
    EDI_docnum->setText(text("docnum"));
    EDI_indirizzo->setText(text("indirizzo"));
    EDI_citta->setText(text("citta"));
    EDI_email->setText(text("email"));
    EDI_telefono->setText(text("telefono"));
    EDI_natoa->setText(text("natoa"));
    EDI_note->setText(text("note"));
    // Only the first ten characters are read, so "1985-04-12T00:00:00" gives 1985-04-12. A missing
    // or unreadable date becomes the minimum date, shown as blank.
    const QDate born = QDate::fromString(text("natoil").left(10), Qt::ISODate);
    DTP_natoil->setDate(born.isValid() ? born : DTP_natoil->minimumDate());
    // An unknown code gives -1 and leaves the list without a choice; editedColumns then hands back
    // the loaded code, so saving does not erase it.
    CBX_naz->setCurrentIndex(int(CountryCodes.indexOf(text("naz"))));
    SPE_display->setValue(row.value(str("display")).toInt());
    CBX_team->setEditText(text("team"));
    CBX_gruppo->setEditText(text("gruppo"));
    CBX_classe->setEditText(text("classe"));
    CBX_categ->setEditText(text("categ"));
    CBX_club->setEditText(text("club"));
    CBX_gomme->setEditText(text("gomme"));
    CBX_mezzo->setEditText(text("mezzo"));
    for (int i = 0; i < 4; ++i)
        CBX_user[i]->setEditText(row.value(QStringLiteral("user%1").arg(i + 1)).toString());
    CHB_noTempi->setChecked(flag("flNoTempi"));
    CHB_verificato->setChecked(flag("verificato"));
    CHB_escluso->setChecked(flag("escluso"));
    CHB_team->setChecked(flag("flTeam"));
    loadingPanel_ = false;
}

// The reverse of fillEditPanel, keyed by column name. Empty texts are stored as null, except
// numGara, which is passed as the text it is. A new field has to be added to both methods, or it
// would be shown and not saved, or saved and not shown.
QVariantMap TFormNomi::editedColumns() const {
    const auto orNull = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    QVariantMap c;
    c[str("cognome")] = orNull(EDI_cognome->text());
    c[str("nome")] = orNull(EDI_nome->text());
    c[str("nick")] = orNull(EDI_nick->text());
    c[str("numGara")] = EDI_numGara->text();
    c[str("licenza")] = orNull(EDI_licenza->text());
    c[str("docnum")] = orNull(EDI_docnum->text());
    c[str("indirizzo")] = orNull(EDI_indirizzo->text());
    c[str("citta")] = orNull(EDI_citta->text());
    c[str("email")] = orNull(EDI_email->text());
    c[str("telefono")] = orNull(EDI_telefono->text());
    c[str("natoa")] = orNull(EDI_natoa->text());
    c[str("note")] = orNull(EDI_note->text());
    // The minimum date means that no date was given and is stored as null; any other goes out as
    // year-month-day, the form fillEditPanel reads.
    c[str("natoil")] = DTP_natoil->date() == DTP_natoil->minimumDate()
                           ? QVariant()
                           : QVariant(DTP_natoil->date().toString(Qt::ISODate));
    const int naz = CBX_naz->currentIndex();
    // No choice in the list means a code it does not contain, or none at all; the loaded value is
    // kept as it was.
    c[str("naz")] = naz >= 0 ? QVariant(CountryCodes.value(naz)) : loadedRow_.value(str("naz"));
    c[str("display")] = SPE_display->value();
    c[str("team")] = orNull(CBX_team->currentText());
    c[str("gruppo")] = orNull(CBX_gruppo->currentText());
    c[str("classe")] = orNull(CBX_classe->currentText());
    c[str("categ")] = orNull(CBX_categ->currentText());
    c[str("club")] = orNull(CBX_club->currentText());
    c[str("gomme")] = orNull(CBX_gomme->currentText());
    c[str("mezzo")] = orNull(CBX_mezzo->currentText());
    for (int i = 0; i < 4; ++i)
        c[QStringLiteral("user%1").arg(i + 1)] = orNull(CBX_user[i]->currentText());
    c[str("flNoTempi")] = CHB_noTempi->isChecked() ? 1 : 0;
    c[str("verificato")] = CHB_verificato->isChecked() ? 1 : 0;
    c[str("escluso")] = CHB_escluso->isChecked() ? 1 : 0;
    c[str("flTeam")] = CHB_team->isChecked() ? 1 : 0;
    return c;
}

void TFormNomi::setSlots(const SlotTexts& slotList) {
    for (int r = 0; r < TranspSlots; ++r)
        STG_transp->item(r, 0)->setText(slotList[std::size_t(r)]);
}

SlotTexts TFormNomi::slotTexts() const {
    SlotTexts slotList;
    for (int r = 0; r < TranspSlots; ++r)
        slotList[std::size_t(r)] = STG_transp->item(r, 0)->text();
    return slotList;
}

QString TFormNomi::SlotAt(int slot) const {
    // A slot number outside the table gives an empty text instead of reaching for an item that
    // does not exist.
    return slot >= 0 && slot < TranspSlots ? STG_transp->item(slot, 0)->text() : QString();
}

// Saves the open edit and says whether the caller may go on: true also when nothing is being
// edited, false when saving failed. In that case editing_ stays set and the panel open, so what
// was typed is not lost.
bool TFormNomi::postEdit() {
    if (!editing_)
        return true;
    // A slot typed into just before "Ok" was clicked counts, checked as any other.
    if (pendingSlot_) {
        // With Enter still set, EndSlotEdit would call Save, and that would come back here in the
        // middle of this save. The check must also finish before slotTexts is read below, so that
        // the saved list holds its result.
        pendingSlot_->enter = false;
        flushPendingSlot();
    }
    int id = 0;
    try {
        id = SaveNome(dataB_.database(), editId_, editedColumns(), slotTexts());
    } catch (const kvl::Error& e) {
        //% "Save driver error"
        reportError(201, e.message(), qtTrId("nomi.saveError"));
        return false;
    }
    // A new record was opened with id 0; from here on editId_ is the id it received, which Save
    // and step use to find it in the grid.
    editId_ = id;
    editing_ = false;
    // Announced only once it is in the database for good.
    if (net_)
        net_->SendNewName(id);
    return true;
}

// Ends the edit without saving. Callers that want the input kept must run postEdit first.
void TFormNomi::hideEditPanel() {
    editing_ = false;
    PAN_edit->hide();
}

// The panel closes only after a successful save. RefreshGrid goes back to the row that was current
// before, which for a new competitor is a different one, so GoToId follows with the saved id.
void TFormNomi::Save() {
    if (!postEdit())
        return;
    const int id = editId_;
    hideEditPanel();
    OpenedBySearch = false;
    RefreshGrid();
    GoToId(id);
}

void TFormNomi::Cancel() {
    // The timer started by SlotCommitted may still be due; with nothing waiting it does nothing,
    // so a cancelled edit raises no question about a duplicate.
    pendingSlot_.reset();
    hideEditPanel();
    OpenedBySearch = false;
}

void TFormNomi::Previous() {
    step(-1);
}

void TFormNomi::Next() {
    step(1);
}

// Saves the open record, moves by delta rows and opens the record found there. If saving fails, it
// stays where it is with the panel open.
void TFormNomi::step(int delta) {
    KeepEditPanel = true;
    if (postEdit()) {
        const int id = editId_;
        RefreshGrid();
        // An edited name can move the record in the sort order, so the step is counted from its
        // new row.
        GoToId(id);
        const int row = DBG_nomi->currentIndex().row() + delta;
        // At either end the current row stays: with five rows, going on from row 4 would give 5,
        // which is out of range, and the same record is opened again.
        if (row >= 0 && row < model_->rowCount())
            DBG_nomi->setCurrentIndex(model_->index(row, 0));
        openEditPanel(CurrentId());
        // openEditPanel has put the focus on the surname; this returns it to the field used last,
        // so one field can be filled in for one competitor after another.
        if (LastEditControl && LastEditControl->isEnabled() && LastEditControl->isVisible())
            LastEditControl->setFocus();
    }
    KeepEditPanel = false;
}

void TFormNomi::SwapNames() {
    const QString cognome = EDI_cognome->text();
    EDI_cognome->setText(EDI_nome->text());
    EDI_nome->setText(cognome);
}

void TFormNomi::ChooseCountry(int index) {
    CBX_naz->setCurrentIndex(index);
}

void TFormNomi::SlotCommitted(int slot, const QString& typed, bool enter) {
    // The cell is not changed yet. The text waits until flushPendingSlot takes it, from the timer
    // below or from postEdit, whichever comes first.
    pendingSlot_ = PendingSlot{slot, typed, enter};
    // Saving may refill the grid and open the search: only once the editor is gone.
    QTimer::singleShot(0, this, [this] { flushPendingSlot(); });
}

void TFormNomi::flushPendingSlot() {
    // The waiting text is taken out before it is handled. EndSlotEdit can lead through Save back
    // to postEdit, and the timer can fire after postEdit has already done the work; both then find
    // nothing and the slot is handled once.
    if (const std::optional<PendingSlot> p = std::exchange(pendingSlot_, std::nullopt))
        EndSlotEdit(p->slot, p->typed, p->enter);
}

// Checks a typed slot, writes the checked text into the cell, asks about a transponder that
// another driver has, and after Enter saves the record. Slot numbers outside the table are
// ignored.
void TFormNomi::EndSlotEdit(int slot, const QString& typed, bool enter) {
    if (slot < 0 || slot >= TranspSlots)
        return;
    if (enter)
        SaveAfterCellEdit = true;
    DuplicatePending = false;
    SlotCheck check;
    try {
        check = CheckSlot(dataB_.database(), typed, editId_, CHB_team->isChecked());
    } catch (const kvl::Error& e) {
        dataB_.LogError(0, e.message(), false, errorHeading());
    }
    // The cell shows the text returned by the check, which may differ from what was typed.
    STG_transp->item(slot, 0)->setText(check.text);
    if (!check.duplicateName.isEmpty()) {
        DuplicatePending = true;
        DuplicateRow = slot;
    }
    if (DuplicatePending) {
        //% "Transponder already assigned to the driver\n% s\nDo you still confirm the entry?"
        QString text = qtTrId("nomi.IDS01");
        // The English text has always carried "% s": the name goes in either way.
        text.replace(str("% s"), str("%s")).replace(str("%s"), check.duplicateName);
        // A No empties this slot only; after Enter the rest of the record is still saved below.
        if (!dialogs_.askYesNo(text))
            STG_transp->item(DuplicateRow, 0)->setText(QString());
        DuplicatePending = false;
    }
    if (SaveAfterCellEdit) {
        SaveAfterCellEdit = false;
        // Both are copied first because Save resets them. The search opens again only if the
        // record came from a search and was really saved, so the user can find a competitor, type
        // a transponder, press Enter and go on to the next; after a failed save the panel stays.
        const bool bySearch = OpenedBySearch;
        const bool wasEditing = editing_;
        Save();
        if (bySearch && wasEditing && !editing_)
            ACT_trovaExecute();
    }
}

// Ticking the box asks first, as it empties the slots; a No takes the tick back. setChecked does
// not send clicked, so the question is not repeated. The slots are emptied in the panel only, and
// the database follows when the record is saved.
void TFormNomi::escludoToggled(bool checked) {
    if (loadingPanel_ || !checked)
        return;
    //% "The transponder list will be deleted!\nContinue?"
    if (dialogs_.askYesNo(qtTrId("nomi.IDS27")))
        setSlots({});
    else
        CHB_escluso->setChecked(false);
}

bool TFormNomi::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter saves from any watched field and goes no further, so the field does not act on it
        // as well. The slot table is not watched here: its delegate reports Enter itself.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && PAN_edit->isVisible()) {
            Save();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut) {
        // When CBX_team loses the focus, the event comes from its inner line edit, whose parent is
        // the combo, and the combo is stored. A plain field has the panel as its parent and is
        // stored itself.
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            // A combo's own line edit stands for the combo.
            if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()))
                w = combo;
            LastEditControl = w;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- actions of the register

// A disabled action does nothing, whichever way it is run (a double click, a search).
void TFormNomi::ACT_aggiungiExecute() {
    if (!ACT_aggiungi->isEnabled())
        return;
    openEditPanel(0);
}

void TFormNomi::ACT_modificaExecute() {
    if (!ACT_modifica->isEnabled())
        return;
    // Works on the current row, not on the selection, so with several rows selected the one with
    // the cursor is opened.
    const int id = CurrentId();
    if (id == 0)
        return;
    openEditPanel(id);
}

void TFormNomi::ACT_eliminaExecute() {
    if (!ACT_elimina->isEnabled())
        return;
    QList<int> rows = SelectedRows();
    // A refresh leaves a current row without a selection, so that row is taken when nothing is
    // selected.
    if (rows.isEmpty() && DBG_nomi->currentIndex().isValid())
        rows << DBG_nomi->currentIndex().row();
    if (rows.isEmpty())
        return;
    // A single competitor is named in the question, and a second question follows if the database
    // still uses him. For several, one question gives their number.
    if (rows.size() == 1) {
        const int row = rows.first();
        //% "Confirm deletion?"
        const QString text =
            QStringLiteral("%1 %2\n%3")
                .arg(model_->CellText(row, NomiGridModel::ColumnOf(str("cognome"))),
                     model_->CellText(row, NomiGridModel::ColumnOf(str("nome"))),
                     qtTrId("nomi.IDS04"));
        if (!dialogs_.askYesNoDefaultNo(text))
            return;
        try {
            // "Warning!" and three lines on the laps that go with him.
            if (Q_findNomeUso(dataB_.database(), model_->IdAt(row)) > 0 &&
                !dialogs_.askYesNoDefaultNo(qtTrId("nomi.IDS05")))
                return;
        } catch (const kvl::Error& e) {
            //% "Delete driver error"
            reportError(202, e.message(), qtTrId("nomi.deleteError"));
            return;
        }
    } else {
        //% "%1 selected competitors!\nDo you confirm the cancellation?"
        if (!dialogs_.askYesNoDefaultNo(qtTrId("nomi.IDS04A").arg(rows.size())))
            return;
    }
    WaitCursor wait;
    int remembered = 0;
    if (rows.size() == 1) {
        // The row to return to is the one below, remembered by id. Deleting row 2 of five
        // remembers row 3; deleting the last row remembers the deleted id itself, which is not
        // found later, so the row chosen by RefreshGrid stays.
        const int next = rows.first() + 1 < model_->rowCount() ? rows.first() + 1 : rows.first();
        remembered = model_->IdAt(next);
    }
    // All ids are collected before the first deletion, so the loop does not depend on row numbers
    // while the data changes.
    QList<int> ids;
    for (const int r : rows)
        ids << model_->IdAt(r);
    try {
        for (const int id : ids)
            S_delNome.run(dataB_.database(), {{str("PidNome"), id}});
    } catch (const kvl::Error& e) {
        reportError(202, e.message(), qtTrId("nomi.deleteError"));
    }
    // Runs after an error too: the first failure ends the loop, and the grid must show which
    // competitors are really gone.
    RefreshGrid();
    if (remembered != 0)
        GoToId(remembered);
}

void TFormNomi::reportError(int code, const QString& detail, const QString& heading) {
    dataB_.LogError(code, detail, true, heading);
}

// ---------------------------------------------------------------- search

void TFormNomi::ACT_trovaExecute() {
    const std::optional<SearchFields> fields = searchDialog_(SearchFocusIndex);
    if (!fields)
        return;
    const QStringList texts{fields->cognome, fields->numero, fields->licenza};
    // Remembers the first field that was filled in, so the next search starts there: a search by
    // licence alone gives 2, an empty one -1.
    SearchFocusIndex = -1;
    for (int i = 0; i < texts.size() && SearchFocusIndex < 0; ++i)
        if (!texts[i].isEmpty())
            SearchFocusIndex = i;
    QList<int> ids;
    {
        WaitCursor wait;
        NextMatch = 0;
        DBG_nomi->selectionModel()->clearSelection();
        try {
            ids = Q_find(dataB_.database(), fields->cognome, fields->numero, fields->licenza);
        } catch (const kvl::Error& e) {
            dataB_.LogError(0, e.message(), false, errorHeading());
        }
        // The matches are gathered and selected in one call, so the selection changes once and not
        // once for each row. Ids that are not in the grid are skipped, and each range spans all
        // columns because SelectedRows counts only fully selected rows.
        QItemSelection selection;
        for (const int id : ids) {
            const int row = model_->RowOf(id);
            if (row >= 0)
                selection.select(model_->index(row, 0),
                                 model_->index(row, model_->columnCount() - 1));
        }
        DBG_nomi->selectionModel()->select(selection, QItemSelectionModel::Select);
    }
    QList<int> rows = SelectedRows();
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty()) {
        //% "Item non found!"
        dialogs_.warn(qtTrId("nomi.IDS08"));
    } else if (rows.size() > 1) {
        // The first match is made current without touching the selection, which is the list
        // ACT_succExecute walks through. With matches in rows 2, 7 and 9 the search stops at 2,
        // and Next goes to 7, then 9, then reports that nothing is left.
        ACT_succ->setEnabled(true);
        DBG_nomi->selectionModel()->setCurrentIndex(model_->index(rows.first(), 0),
                                                    QItemSelectionModel::NoUpdate);
        NextMatch = 1;
        main_.SetStatusText(4, str("Match: ") + QString::number(rows.size()), QString());
    } else {
        DBG_nomi->selectionModel()->setCurrentIndex(model_->index(rows.first(), 0),
                                                    QItemSelectionModel::NoUpdate);
        // Set after the row change above, because gridRowChanged can close a finished panel and
        // clear this flag.
        OpenedBySearch = true;
        ACT_modificaExecute();
        if (!editing_) {
            // Locked: the match is only shown.
            OpenedBySearch = false;
            return;
        }
        focusedSlot_ = -1;
        // Looks for the first slot without a transponder number: with slots 0 and 1 filled it
        // stops at 2. If all are taken it stays at -1, and the focus remains on the surname.
        for (int s = 0; s < TranspSlots && focusedSlot_ < 0; ++s)
            if (SlotTransponder(SlotAt(s)) == 0)
                focusedSlot_ = s;
        if (focusedSlot_ >= 0) {
            STG_transp->setCurrentCell(focusedSlot_, 0);
            STG_transp->setFocus();
            // After the search dialog has given the focus back, the slot is ready for typing.
            QTimer::singleShot(0, this, [this] {
                // The panel may have been closed or opened for another record before the timer
                // fires; openEditPanel sets the slot back to -1.
                if (focusedSlot_ < 0 || !PAN_edit->isVisible())
                    return;
                STG_transp->setFocus();
                STG_transp->editItem(STG_transp->item(focusedSlot_, 0));
            });
        }
    }
}

void TFormNomi::ACT_succExecute() {
    // The rows are read from the selection at each step, so a selection changed by hand after the
    // search changes what Next visits.
    QList<int> rows = SelectedRows();
    std::sort(rows.begin(), rows.end());
    if (!rows.isEmpty() && NextMatch < rows.size()) {
        DBG_nomi->selectionModel()->setCurrentIndex(model_->index(rows.at(NextMatch), 0),
                                                    QItemSelectionModel::NoUpdate);
        ++NextMatch;
        return;
    }
    ACT_succ->setEnabled(false);
    dialogs_.warn(qtTrId("nomi.IDS08"));
}

void TFormNomi::ACT_normalizzaExecute() {
    //% "Confirm the normalization of the names?"
    if (!dialogs_.askYesNo(qtTrId("nomi.IDS17")))
        return;
    // Read after the question is answered, so Shift has to be held while confirming.
    const bool upper = shiftDown_();
    try {
        // Declared inside the try block, so the wait cursor is gone before the error message
        // appears.
        WaitCursor wait;
        NormaliseNames(dataB_.database(), upper);
    } catch (const kvl::Error& e) {
        dialogs_.error(errorHeading() + e.message());
        return;
    }
    RefreshGrid();
}

// ---------------------------------------------------------------- the INFO panel and photos

bool TFormNomi::InfoShown() const {
    // Tests the panel's own state and not whether it is on screen, so it counts as shown even
    // while the page itself is hidden.
    return !PAN_info->isHidden();
}

void TFormNomi::ACT_infoExecute() {
    PAN_info->setVisible(PAN_info->isHidden());
    // The photo is not followed while the panel is hidden, so it is loaded when the panel opens.
    loadPhoto();
}

void TFormNomi::updateInfo() {
    const int row = DBG_nomi->currentIndex().row();
    // In the order of the titles in FormShow, one for each of the twelve rows. The texts come from
    // the grid's model, without a query.
    const char* fields[] = {"cognome", "nome",   "nick",  "licenza", "gruppo", "team",
                            "categ",   "classe", "user1", "user2",   "user3",  "user4"};
    for (int i = 0; i < infoValues.size(); ++i)
        infoValues[i]->setText(
            model_->CellText(row, NomiGridModel::ColumnOf(QLatin1String(fields[i]))));
}

// Reads the current competitor's photo and keeps it in full size in foto_ for the export; the
// label gets a scaled copy. A failed query, no photo or unreadable bytes all leave foto_ null and
// the label empty.
void TFormNomi::loadPhoto() {
    QByteArray bytes;
    try {
        bytes = Q_foto(dataB_.database(), CurrentId());
    } catch (const kvl::Error& e) {
        dataB_.LogError(0, e.message(), false, errorHeading());
    }
    foto_ = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    if (foto_.isNull())
        IMG_foto->clear();
    else
        IMG_foto->setPixmap(QPixmap::fromImage(foto_).scaled(IMG_foto->size(), Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation));
    updateInfo();
}

// Mind the direction of the result: nothing means success, a text is the error. Used as a
// condition, the call is therefore true when it failed.
std::optional<QString> TFormNomi::writePhoto(const QVariant& picture) {
    try {
        S_updateImg.run(dataB_.database(),
                        {{str("idNome"), CurrentId()}, {str("immagine"), picture}});
    } catch (const kvl::Error& e) {
        dataB_.LogError(0, e.message(), false, errorHeading());
        return e.message();
    }
    if (InfoShown())
        loadPhoto();
    return std::nullopt;
}

void TFormNomi::ACT_nuovaFotoExecute() {
    if (!capture_ || CurrentId() == 0)
        return;
    const std::optional<QByteArray> jpeg = capture_();
    if (!jpeg)
        return;
    if (const auto failed = writePhoto(*jpeg))
        dialogs_.error(qtTrId("nomi.IDS14") + QLatin1Char('\n') + *failed);
}

void TFormNomi::ACT_importaFotoExecute() {
    if (CurrentId() == 0)
        return;
    //% "Image"
    const QString file =
        dialogs_.openFile(qtTrId("nomi.ACT_importaFoto"),
                          qtTrId("nomi.imageFilter") + str(" (*.bmp *.jpg *.png)"), QString());
    if (file.isEmpty())
        return;
    QFile f(file);
    // Stays empty when the file is too large or cannot be opened, and the test below treats that
    // like an unreadable picture. Its parts run from left to right, so writePhoto is reached only
    // with bytes that decode.
    QByteArray bytes;
    // Only a picture of a sensible size is stored, exactly as the file holds it.
    if (f.size() <= MaxPhotoBytes && f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    //% "Error in picture importing!"
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull() || writePhoto(bytes)) {
        dialogs_.error(qtTrId("nomi.IDS14"));
        return;
    }
    //% "Import  successfully!"
    dialogs_.inform(qtTrId("nomi.IDS13"));
}

void TFormNomi::ACT_esportaFotoExecute() {
    // While the info panel is hidden foto_ may belong to another competitor, so it is read again
    // first.
    loadPhoto();
    QString file = dialogs_.saveFile(qtTrId("nomi.ACT_esportaFoto"),
                                     str("Bitmap (*.bmp);;JPEG (*.jpg);;PNG (*.png)"), QString());
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += str(".bmp");
    const QString ext = QFileInfo(file).suffix().toLower();
    // The format follows the suffix of the name and not the filter picked in the dialog: "photo"
    // has become "photo.bmp" above and is written as a bitmap.
    const char* format = ext == QLatin1String("jpg")   ? "JPG"
                         : ext == QLatin1String("bmp") ? "BMP"
                         : ext == QLatin1String("png") ? "PNG"
                                                       : nullptr;
    if (!format)
        return;
    //% "Error in picture exporting!"
    // Whole or not at all: a failed write leaves no half picture behind.
    QSaveFile out(file);
    if (foto_.isNull() || !out.open(QIODevice::WriteOnly) || !foto_.save(&out, format) ||
        !out.commit()) {
        dialogs_.error(qtTrId("nomi.IDS12"));
        return;
    }
    //% "Export  successfully!"
    dialogs_.inform(qtTrId("nomi.IDS11"));
}

void TFormNomi::ACT_clearFotoExecute() {
    //% "Confirm deletion of image?"
    if (CurrentId() == 0 || !dialogs_.askYesNo(qtTrId("nomi.IDS22")))
        return;
    // A null that still carries the byte array type, so the column is emptied and not filled with
    // an array of length zero.
    if (const auto failed = writePhoto(QVariant(QMetaType(QMetaType::QByteArray))))
        dialogs_.error(errorHeading() + QLatin1Char('\n') + *failed);
}

// ---------------------------------------------------------------- export, transponders, import

void TFormNomi::ACT_esportaFileExecute() {
    QString file = dialogs_.saveFile(qtTrId("nomi.ACT_esportaFile"), str("csv (*.csv)"), QString());
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += str(".csv");
    QList<int> rows = SelectedRows();
    // Rows are exported in the order of the grid, however they were clicked.
    std::sort(rows.begin(), rows.end());
    ExportCount = 0;
    try {
        WaitCursor wait;
        ExportCount = WriteExportFile(file, *model_, rows);
    } catch (const kvl::Error& e) {
        dialogs_.error(e.message());
        return;
    }
    //% "%1 members exported!"
    dialogs_.inform(qtTrId("nomi.IDS15").arg(ExportCount));
}

void TFormNomi::ACT_zeroTranspExecute() {
    //% "Confirm the deletion of all the competitors' transponders?"
    if (!dialogs_.askYesNo(qtTrId("nomi.IDS26")))
        return;
    try {
        Q_delAllTransp(dataB_.database());
    } catch (const kvl::Error& e) {
        reportError(0, e.message(), errorHeading());
        return;
    }
    // The grid is read again because its rows may show the transponders just deleted.
    RefreshGrid();
    //% "Operation done!"
    dialogs_.inform(qtTrId("nomi.IDS02done"));
}

void TFormNomi::ACT_importaExecute() {
    main_.ShowPage(TFormMain::pgImportaNomi);
}

// ---------------------------------------------------------------- the Team tab

void TFormNomi::LoadTeamTree() {
    // Held while the trees are emptied and filled, so changes of the current item are ignored. It
    // is dropped before the first team is made current, and that change loads its members.
    LoadingTeams = true;
    QList<TeamNode> teams;
    {
        WaitCursor wait;
        TRV_team->clear();
        TRV_membri->clear();
        try {
            teams = Q_selTeam(dataB_.database());
        } catch (const kvl::Error& e) {
            dataB_.LogError(0, e.message(), false, errorHeading());
        }
        for (const TeamNode& t : teams) {
            auto* item = new QTreeWidgetItem(TRV_team, {t.text});
            item->setData(0, TeamRole, t.data.idTeam);
            item->setData(0, NomeRole, t.data.idNome);
        }
    }
    LoadingTeams = false;
    TRV_team->expandAll();
    if (TRV_team->topLevelItemCount() > 0)
        TRV_team->setCurrentItem(TRV_team->topLevelItem(0));
}

// The tree is emptied before the query, so after an error it is blank with a count of 0 and does
// not show the previous team's members.
void TFormNomi::LoadTeamMembers(int idTeam) {
    TRV_membri->clear();
    QList<TeamNode> members;
    try {
        members = Q_selNomiTeam(dataB_.database(), idTeam);
    } catch (const kvl::Error& e) {
        dataB_.LogError(0, e.message(), false, errorHeading());
    }
    for (const TeamNode& m : members) {
        auto* item = new QTreeWidgetItem(TRV_membri, {m.text});
        item->setData(0, TeamRole, m.data.idTeam);
        item->setData(0, NomeRole, m.data.idNome);
    }
    //% "Team:"
    main_.SetStatusText(
        4, qtTrId("nomi.IDS21") + QLatin1Char(' ') + QString::number(members.size()), QString());
}

void TFormNomi::ACT_stampaTeamA4Execute() {
    const QTreeWidgetItem* node = TRV_team->currentItem();
    if (!prints_ || !node)
        return;
    //% "Confirm the print of team barcodes?"
    if (!CHB_anteprima->isChecked() && !dialogs_.askYesNo(qtTrId("nomi.IDS25")))
        return;
    // With the preview on no question is asked beforehand, since the same tick is passed on to the
    // print.
    prints_->PrintTeamCodes(node->data(0, TeamRole).toInt(), CHB_anteprima->isChecked());
}

void TFormNomi::ACT_stampaTeamExecute() {
    const QTreeWidgetItem* node = TRV_team->currentItem();
    //% "Confirm the printing of all wristbands of the team?"
    if (!prints_ || !node || !dialogs_.askYesNo(qtTrId("nomi.IDS23")))
        return;
    // The 0 stands where ACT_stampaPilotaExecute passes a competitor's id; it asks for the whole
    // team.
    prints_->PrintWristbands(node->data(0, TeamRole).toInt(), 0);
}

void TFormNomi::ACT_stampaPilotaExecute() {
    const QTreeWidgetItem* node = TRV_membri->currentItem();
    //% "Confirm the wristband print?"
    if (!prints_ || !node || !dialogs_.askYesNo(qtTrId("nomi.IDS24")))
        return;
    // Both ids come from the member's own item, so the print does not depend on which team is
    // current in the other tree.
    prints_->PrintWristbands(node->data(0, TeamRole).toInt(), node->data(0, NomeRole).toInt());
}

} // namespace kvlmanager
