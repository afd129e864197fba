/*
 * Runs the utilities page of the main window: one tab sends display messages and lists those sent,
 * the other lists the backups and runs the database commands. The message buttons go to messages_,
 * and net data 4 and 5 come back through main_ to refill the history lists. The database commands
 * work through tools_ and talk to the user through dialogs_. LoadBackupList rebuilds the tree and
 * backups_ together, and the tree nodes hold indexes into backups_, so a pointer from
 * SelectedBackup is good only until the next reload. The constructor builds both tabs before
 * retranslate, which touches the widgets of both.
 */
#include "TFormTools.h"

#include "Manager/data/DisplayMessages.h"
#include "Manager/data/RoleRules.h"
#include "Manager/data/TDataB.h"
#include "Manager/ui/TCaptionStrip.h"
#include "Manager/ui/TFormMain.h"

#include "Common/settings/Registry.h"
#include "Common/util/Error.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace kvlmanager {

// The role rules and this page must number the tabs alike. The same constants serve as tab indexes
// in setTabText and setTabVisible, so the pages have to be added to PGC_tools in the order the
// constants give.
static_assert(int(RoleRules::ToolsTab::Messaggi) == TFormTools::tabMessaggi &&
              int(RoleRules::ToolsTab::Database) == TFormTools::tabDatabase);

namespace {

// Data role that holds a backup's index in backups_. The two root nodes leave it unset, which is
// how SelectedBackup tells a heading from a backup.
constexpr int BackupRole = Qt::UserRole + 1;

QString copyOk() {
    //% "Copy successful!"
    return qtTrId("tools.copyOk");
}

QString backupFilter() {
    return QStringLiteral("Backup (*%1)").arg(kvl::BackupFileExtension());
}

// A history line as rich text: only the colour marks are markup, whatever else the message holds
// is shown as typed.
QString historyHtml(const QString& line) {
    // Escaping comes first, so the marks below are searched in their escaped form. Done the other
    // way round, the font tags put in here would be escaped too and shown as text. For example,
    // <FONT color="clLime">a<b</FONT> ends as a green "a<b", because its inner "<" stays &lt;.
    QString html = line.toHtmlEscaped();
    // The match is exact, including case and quotes: a mark written in another way stays visible
    // as plain text.
    html.replace(QStringLiteral("&lt;FONT color=&quot;clYellow&quot;&gt;"),
                 QStringLiteral("<font color=\"#ffff00\">"));
    html.replace(QStringLiteral("&lt;FONT color=&quot;clLime&quot;&gt;"),
                 QStringLiteral("<font color=\"#00ff00\">"));
    html.replace(QStringLiteral("&lt;/FONT&gt;"), QStringLiteral("</font>"));
    return html;
}

// Draws a history line in two passes: the style paints the item without its text, then a
// QTextDocument paints the coloured text over it. The size hint is still that of the base class,
// computed from the plain item text.
class HistoryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text emptied, the style draws just the background, selection and focus. Left
        // in, the raw line with its marks would show through under the rich text.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QTextDocument doc;
        doc.setDefaultFont(opt.font);
        // The default document margin of 4 would push the text down in a row whose height is that
        // of a plain line.
        doc.setDocumentMargin(1);
        doc.setHtml(historyHtml(text));
        // Text outside a colour mark takes the palette's Text colour, so on a selected row it has
        // to be switched to the highlighted text colour. Text inside a mark keeps its own colour
        // in both states.
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = opt.palette;
        context.palette.setColor(QPalette::Text, opt.state & QStyle::State_Selected
                                                     ? opt.palette.highlightedText().color()
                                                     : opt.palette.text().color());
        painter->save();
        painter->translate(opt.rect.topLeft());
        // After the translation the row starts at (0,0), so the clip rectangle is moved back by
        // the same offset. No text width is set on the document, so a long line does not wrap but
        // is cut at the row's edge.
        painter->setClipRect(opt.rect.translated(-opt.rect.topLeft()));
        doc.documentLayout()->draw(painter, context);
        painter->restore();
    }
};

// Shows the names with tick boxes, none ticked at first. Cancel gives nullopt, while OK with
// nothing ticked gives an empty list; the caller stops on the first and carries on with the
// second. The ticked names keep the order of the list.
std::optional<QStringList> pickTracksDialog(QWidget* parent, const QStringList& names) {
    QDialog dialog(parent);
    //% "Choice of the tracks to export"
    dialog.setWindowTitle(qtTrId("tools.PickDialog1"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << list->item(i)->text();
    return ticked;
}

// The registry key under which the sliders of the messages tab keep their values, below the
// program's own key.
kvl::Registry positions(TDataB& dataB) {
    return kvl::Registry(dataB.ProgramKey() + QStringLiteral("\\FormTools"));
}

} // namespace

// ---------------------------------------------------------------- history lists

THistoryList::THistoryList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new HistoryDelegate(this));
    // The view measures one row and uses its size for the others, which suits one-line entries and
    // keeps long histories quick to lay out.
    setUniformItemSizes(true);
}

void THistoryList::SetLines(const QStringList& lines) {
    // The uncoloured lines are kept beside the displayed ones because CopyText pairs row numbers
    // with lines_. Both must be replaced together, or a copy would pick the wrong lines.
    lines_ = lines;
    setUpdatesEnabled(false);
    clear();
    addItems(ColourHistory(lines));
    setUpdatesEnabled(true);
    // Brings the end of the history into view. An empty list has no last item, hence the test.
    if (count() > 0)
        scrollToItem(item(count() - 1));
}

// Hands the selected row numbers and the uncoloured lines to HistoryCopyText. Qt does not promise
// the selected indexes in row order, so the rows may arrive in the order of the selection.
QString THistoryList::CopyText() const {
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        rows << i.row();
    return HistoryCopyText(lines_, rows);
}

void THistoryList::keyPressEvent(QKeyEvent* e) {
    // Copy is caught before the base class sees it, since the item view's own copy takes the
    // current item's display text, colour marks included, and ignores the other selected rows.
    if (e->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(CopyText());
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- the page

TFormTools::TFormTools(TDataB& dataB, TFormMain& main, SappControl& sapp, TDataNet* net,
                       QWidget* parent)
    : QWidget(parent), dataB_(dataB), main_(main), tools_(dataB, sapp) {
    setObjectName(QStringLiteral("TFormTools"));
    setAcceptDrops(true);
    // Without a net there is no messages_: the page still works, and the four message buttons test
    // the pointer and do nothing.
    if (net)
        messages_ = std::make_unique<DisplayMessages>(*net);
    dialogs_ = PageDialogs::Standard(this);
    // Held as a replaceable function, like the entries of dialogs_, so that ACT_pisteOutExecute
    // does not depend on a particular dialog.
    pickTracks_ = [this](const QStringList& names) { return pickTracksDialog(this, names); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LMDPanelFill1 = new TCaptionStrip(this);
    connect(LMDPanelFill1, &TCaptionStrip::clicked, main_.ACT_menu, &QAction::trigger);
    layout->addWidget(LMDPanelFill1);
    PGC_tools = new QTabWidget(this);
    PGC_tools->setObjectName(QStringLiteral("PGC_tools"));
    layout->addWidget(PGC_tools, 1);
    buildMessaggi();
    buildDatabase();
    connect(PGC_tools, &QTabWidget::currentChanged, this, &TFormTools::updateLabels);

    // Handler 4 feeds the list of scrolling messages and handler 5 that of immediate ones. Both
    // capture this, so the page must be alive whenever main_ calls them.
    main_.SetNetDataHandler(4, [this](const QStringList& lines) { FillScrollHistory(lines); });
    main_.SetNetDataHandler(5, [this](const QStringList& lines) { FillShowHistory(lines); });

    retranslate();
    // The secretary's desk keeps the messages only: its tab bar holds no Database tab.
    const RoleRules rules(dataB_.role());
    // The database tab is hidden, not left out. Its widgets exist for each role, and FormShow,
    // LoadBackupList and retranslate can use them without asking about the role.
    PGC_tools->setTabVisible(tabDatabase, rules.ShowsToolsTab(RoleRules::ToolsTab::Database));
    PGC_tools->setCurrentIndex(tabMessaggi);
}

TFormTools::~TFormTools() = default;

// Builds the two halves of the messages tab, scrolling on the left and immediate on the right. The
// captions stay empty here and are set by retranslate, which finds the group boxes as parents of
// MEM_msgScorri and MEM_showMessage; those two editors must remain direct children of their boxes.
void TFormTools::buildMessaggi() {
    auto* page = new QWidget(PGC_tools);
    page->setObjectName(QStringLiteral("PAG_messaggi"));
    auto* layout = new QHBoxLayout(page);
    const kvl::Registry stored = positions(dataB_);

    // Makes a slider whose name is both its object name and its registry value name, so renaming
    // one loses the stored position.
    const auto slider = [&](const char* name) {
        auto* s = new QSlider(Qt::Horizontal, page);
        s->setObjectName(QLatin1String(name));
        s->setRange(0, 100);
        // A missing value reads as 0, and a stored one outside the range is brought to the nearer
        // end: 150 becomes 100, -5 becomes 0.
        s->setValue(qBound(0, stored.readInteger(QLatin1String(name), 0), 100));
        // Connected after setValue on purpose: updateLabels reads both sliders and both labels,
        // and while the first slider is being made the others do not exist yet. It also avoids
        // writing the value just read back to the registry.
        connect(s, &QSlider::valueChanged, this, [this, s] {
            updateLabels();
            positions(dataB_).writeInteger(s->objectName(), s->value());
        });
        return s;
    };

    auto* scroll = new QGroupBox(page);
    auto* left = new QVBoxLayout(scroll);
    MEM_msgScorri = new QPlainTextEdit(scroll);
    MEM_msgScorri->setObjectName(QStringLiteral("MEM_msgScorri"));
    left->addWidget(MEM_msgScorri, 1);
    auto* speedRow = new QHBoxLayout;
    LAB_velocita = new QLabel(scroll);
    TRB_scorr = slider("TRB_scorr");
    LAB_msgVeloce = new QLabel(scroll);
    LAB_msgVeloce->setMinimumWidth(60);
    speedRow->addWidget(LAB_velocita);
    speedRow->addWidget(TRB_scorr, 1);
    speedRow->addWidget(LAB_msgVeloce);
    left->addLayout(speedRow);
    auto* scrollButtons = new QHBoxLayout;
    Button1 = new QPushButton(scroll);
    Button2 = new QPushButton(scroll);
    scrollButtons->addWidget(Button1);
    scrollButtons->addWidget(Button2);
    scrollButtons->addStretch(1);
    left->addLayout(scrollButtons);
    LAB_ultimi1 = new QLabel(scroll);
    left->addWidget(LAB_ultimi1);
    HTMListBox1 = new THistoryList(scroll);
    HTMListBox1->setObjectName(QStringLiteral("HTMListBox1"));
    left->addWidget(HTMListBox1, 2);
    layout->addWidget(scroll, 1);

    auto* show = new QGroupBox(page);
    auto* right = new QVBoxLayout(show);
    auto* titleRow = new QHBoxLayout;
    LAB_titolo = new QLabel(show);
    EDI_showMessageTit = new QLineEdit(show);
    EDI_showMessageTit->setObjectName(QStringLiteral("EDI_showMessageTit"));
    titleRow->addWidget(LAB_titolo);
    titleRow->addWidget(EDI_showMessageTit, 1);
    right->addLayout(titleRow);
    MEM_showMessage = new QPlainTextEdit(show);
    MEM_showMessage->setObjectName(QStringLiteral("MEM_showMessage"));
    right->addWidget(MEM_showMessage, 1);
    CHB_centrato = new QCheckBox(show);
    right->addWidget(CHB_centrato);
    auto* durationRow = new QHBoxLayout;
    LAB_durata = new QLabel(show);
    TRB_immed = slider("TRB_immed");
    LAB_msgDurata = new QLabel(show);
    LAB_msgDurata->setMinimumWidth(60);
    durationRow->addWidget(LAB_durata);
    durationRow->addWidget(TRB_immed, 1);
    durationRow->addWidget(LAB_msgDurata);
    right->addLayout(durationRow);
    auto* showButtons = new QHBoxLayout;
    Button3 = new QPushButton(show);
    Button4 = new QPushButton(show);
    showButtons->addWidget(Button3);
    showButtons->addWidget(Button4);
    showButtons->addStretch(1);
    right->addLayout(showButtons);
    LAB_ultimi2 = new QLabel(show);
    right->addWidget(LAB_ultimi2);
    HTMListBox2 = new THistoryList(show);
    HTMListBox2->setObjectName(QStringLiteral("HTMListBox2"));
    // Several lines can be picked here and copied in one go, whereas the first list keeps the
    // single selection that is Qt's default.
    HTMListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    right->addWidget(HTMListBox2, 2);
    layout->addWidget(show, 1);

    connect(Button1, &QPushButton::clicked, this, [this] {
        // An empty line between two others is sent as an empty entry, and an empty editor gives a
        // list with one empty string, because split keeps empty parts. The slider's value at the
        // moment of the click goes with the text.
        if (messages_)
            messages_->SendScroll(MEM_msgScorri->toPlainText().split(u'\n'), TRB_scorr->value());
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (messages_)
            messages_->ClearScroll(TRB_scorr->value());
    });
    connect(Button3, &QPushButton::clicked, this, [this] {
        if (messages_)
            messages_->SendShow(EDI_showMessageTit->text(),
                                MEM_showMessage->toPlainText().split(u'\n'),
                                CHB_centrato->isChecked(), TRB_immed->value());
    });
    connect(Button4, &QPushButton::clicked, this, [this] {
        if (messages_)
            messages_->ClearShow(TRB_immed->value());
    });
    PGC_tools->addTab(page, QString());
}

// Builds the database tab. One set of actions serves both the toolbar and the tree's context menu,
// so enabling or disabling an action in TRV_datiChange or FormShow acts on both places at once.
void TFormTools::buildDatabase() {
    auto* page = new QWidget(PGC_tools);
    page->setObjectName(QStringLiteral("PAG_db"));
    auto* layout = new QVBoxLayout(page);
    // Ties a command method to a new action owned by the page. The method takes no argument, so
    // the checked flag of triggered is dropped.
    const auto action = [this](const char* name, void (TFormTools::*run)()) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    ACT_backup = action("ACT_backup", &TFormTools::ACT_backupExecute);
    ACT_ripristina = action("ACT_ripristina", &TFormTools::ACT_ripristinaExecute);
    ACT_esporta = action("ACT_esporta", &TFormTools::ACT_esportaExecute);
    ACT_importa = action("ACT_importa", &TFormTools::ACT_importaExecute);
    ACT_elimina = action("ACT_elimina", &TFormTools::ACT_eliminaExecute);
    ACT_ripara = action("ACT_ripara", &TFormTools::ACT_riparaExecute);
    ACT_vuota = action("ACT_vuota", &TFormTools::ACT_vuotaExecute);
    ACT_pisteOut = action("ACT_pisteOut", &TFormTools::ACT_pisteOutExecute);
    ACT_pisteIn = action("ACT_pisteIn", &TFormTools::ACT_pisteInExecute);
    const QList<QAction*> all = {ACT_backup, ACT_ripristina, ACT_esporta,  ACT_importa, ACT_elimina,
                                 ACT_ripara, ACT_vuota,      ACT_pisteOut, ACT_pisteIn};

    TLB_db = new QToolBar(page);
    TLB_db->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TLB_db->addActions(all);
    TLB_db->addSeparator();
    CHB_salvaPunti = new QCheckBox(TLB_db);
    CHB_salvaPunti->setObjectName(QStringLiteral("CHB_salvaPunti"));
    TLB_db->addWidget(CHB_salvaPunti);
    layout->addWidget(TLB_db);

    TRV_dati = new QTreeWidget(page);
    TRV_dati->setObjectName(QStringLiteral("TRV_dati"));
    TRV_dati->setHeaderHidden(true);
    TRV_dati->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy the context menu is made of the actions added to the tree itself, which is
    // why they are added here as well as to the toolbar.
    TRV_dati->setContextMenuPolicy(Qt::ActionsContextMenu);
    TRV_dati->addActions(all);
    connect(TRV_dati, &QTreeWidget::currentItemChanged, this, &TFormTools::TRV_datiChange);
    layout->addWidget(TRV_dati, 3);

    Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->hide();
    // Mouse events of a text editor go to its viewport, not to the editor, so a filter on Memo1
    // itself would miss the double click.
    Memo1->viewport()->installEventFilter(this);
    layout->addWidget(Memo1, 1);
    PGC_tools->addTab(page, QString());
}

// Sets the page's fixed texts in the current language, at start and again on a language change.
// The captions of the tree's two roots are not among them: LoadBackupList makes those.
void TFormTools::retranslate() {
    //% "UTILITIES"
    LMDPanelFill1->setText(qtTrId("tools.LMDPanelFill1"));
    //% "Click to exit"
    LMDPanelFill1->setToolTip(qtTrId("tools.stripHint"));
    //% "Messages"
    PGC_tools->setTabText(tabMessaggi, qtTrId("tools.PAG_messaggi"));
    //% "Database"
    PGC_tools->setTabText(tabDatabase, qtTrId("tools.PAG_db"));

    const struct {
        QAction* action;
        QString text;
        QString hint;
    } actions[] = {
        //% "Backup"
        {ACT_backup, qtTrId("tools.ACT_backup"),
         //% "Makes a backup copy of the current data"
         qtTrId("tools.ACT_backupHint")},
        //% "Restore"
        {ACT_ripristina, qtTrId("tools.ACT_ripristina"),
         //% "Restores the selected backup, deleting all current data"
         qtTrId("tools.ACT_ripristinaHint")},
        //% "Export"
        {ACT_esporta, qtTrId("tools.ACT_esporta"),
         //% "Exports the selected backup to an external folder"
         qtTrId("tools.ACT_esportaHint")},
        //% "Import"
        {ACT_importa, qtTrId("tools.ACT_importa"),
         //% "Imports a backup from an external folder"
         qtTrId("tools.ACT_importaHint")},
        //% "Delete"
        {ACT_elimina, qtTrId("tools.ACT_elimina"),
         //% "Deletes the selected backup"
         qtTrId("tools.ACT_eliminaHint")},
        //% "Repair"
        {ACT_ripara, qtTrId("tools.ACT_ripara"),
         //% "Checks and repairs the database"
         qtTrId("tools.ACT_riparaHint")},
        //% "Reset"
        {ACT_vuota, qtTrId("tools.ACT_vuota"),
         //% "Empties the current database completely"
         qtTrId("tools.ACT_vuotaHint")},
        //% "Export tracks"
        {ACT_pisteOut, qtTrId("tools.ACT_pisteOut"),
         //% "Exports track layouts to a folder"
         qtTrId("tools.ACT_pisteOutHint")},
        //% "Import tracks"
        {ACT_pisteIn, qtTrId("tools.ACT_pisteIn"),
         //% "Imports track layouts from a folder"
         qtTrId("tools.ACT_pisteInHint")},
    };
    for (const auto& a : actions) {
        a.action->setText(a.text);
        a.action->setToolTip(a.hint);
    }
    //% "Keep scores"
    CHB_salvaPunti->setText(qtTrId("tools.CHB_salvaPunti"));
    //% "Also keeps the scores already present after the restore"
    CHB_salvaPunti->setToolTip(qtTrId("tools.CHB_salvaPuntiHint"));
    //% "Double click to hide"
    Memo1->setToolTip(qtTrId("tools.Memo1Hint"));

    //% "Scrolling message"
    qobject_cast<QGroupBox*>(MEM_msgScorri->parentWidget())->setTitle(qtTrId("tools.scrolling"));
    //% "Immediate message"
    qobject_cast<QGroupBox*>(MEM_showMessage->parentWidget())->setTitle(qtTrId("tools.immediate"));
    //% "Speed"
    LAB_velocita->setText(qtTrId("tools.speed"));
    //% "Duration"
    LAB_durata->setText(qtTrId("tools.duration"));
    //% "Title"
    LAB_titolo->setText(qtTrId("tools.title"));
    //% "Centred"
    CHB_centrato->setText(qtTrId("tools.CHB_centrato"));
    //% "Last sent"
    LAB_ultimi1->setText(qtTrId("tools.lastSent"));
    LAB_ultimi2->setText(LAB_ultimi1->text());
    //% "Send"
    Button1->setText(qtTrId("tools.send"));
    Button3->setText(Button1->text());
    //% "Clear"
    Button2->setText(qtTrId("tools.clear"));
    Button4->setText(Button2->text());
    // The speed and duration labels depend on the slider positions, so they are computed again
    // instead of being set here.
    updateLabels();
}

void TFormTools::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange) {
        retranslate();
        // The root captions are translated when the tree is built, so a visible page has to
        // rebuild it. A hidden page can wait, because showEvent reloads the list. The rebuild
        // drops the current selection.
        if (isVisible())
            LoadBackupList();
    }
    QWidget::changeEvent(e);
}

bool TFormTools::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Memo1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        // Returning true consumes the double click, so the editor does not also select the word
        // under the pointer.
        Memo1->hide();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TFormTools::updateLabels() {
    LAB_msgVeloce->setText(SpeedLabel(TRB_scorr->value()));
    LAB_msgDurata->setText(DurationLabel(TRB_immed->value()));
}

void TFormTools::FillScrollHistory(const QStringList& lines) {
    HTMListBox1->SetLines(lines);
}

void TFormTools::FillShowHistory(const QStringList& lines) {
    HTMListBox2->SetLines(lines);
}

// ---------------------------------------------------------------- showing and the tree

void TFormTools::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

// Brings the page up to date each time it is shown: the log of an earlier repair is hidden and the
// backup list read again. Restore and export start disabled, and the TRV_datiChange at the end of
// LoadBackupList sets them from the selection.
void TFormTools::FormShow() {
    ACT_ripristina->setEnabled(false);
    ACT_esporta->setEnabled(false);
    ACT_importa->setEnabled(!dataB_.databaseOnOtherHost);
    Memo1->hide();
    updateLabels();
    LoadBackupList();
}

// Rebuilds the tree and backups_ from the stores. Earlier BackupInfo pointers and tree items
// become invalid, and nothing is selected afterwards; SelectBackup can choose a node again.
void TFormTools::LoadBackupList() {
    WaitCursor wait;
    TRV_dati->setUpdatesEnabled(false);
    TRV_dati->clear();
    TRV_dati->setEnabled(true);
    backups_.clear();
    //% "Manual"
    manualRoot_ = new QTreeWidgetItem(TRV_dati, {qtTrId("tools.IDS_3")});
    //% "Automatic"
    automaticRoot_ = new QTreeWidgetItem(TRV_dati, {qtTrId("tools.IDS_4")});
    try {
        // Manual backups come first. If listing a store throws, what was added up to then stays,
        // and the tree still matches backups_ because node and entry are added in step.
        for (bool automatic : {false, true}) {
            QTreeWidgetItem* root = automatic ? automaticRoot_ : manualRoot_;
            for (const kvl::BackupInfo& b : tools_.ListBackups(automatic)) {
                auto* node = new QTreeWidgetItem(root, {DatabaseTools::BackupText(b)});
                // The index runs on across both roots: with two manual and three automatic
                // backups, the manual nodes get 0 and 1 and the automatic ones 2 to 4.
                node->setData(0, BackupRole, int(backups_.size()));
                backups_ << b;
            }
        }
    } catch (const kvl::Error& e) {
        reportError(410, e.message());
    }
    manualRoot_->setExpanded(true);
    TRV_dati->setUpdatesEnabled(true);
    // Called directly because the rebuilt tree has no current item, and the actions must not keep
    // the state of the previous selection.
    TRV_datiChange();
}

// Gives nullptr when there is no current item or a root is current. Otherwise the pointer leads
// into backups_, so a command that opens a dialog or reloads the list copies the entry first.
const kvl::BackupInfo* TFormTools::SelectedBackup() const {
    const QTreeWidgetItem* item = TRV_dati->currentItem();
    if (!item || !item->data(0, BackupRole).isValid())
        return nullptr;
    const int i = item->data(0, BackupRole).toInt();
    return i >= 0 && i < backups_.size() ? &backups_[i] : nullptr;
}

// Makes the backup with this store and name current, which also updates the actions through
// currentItemChanged. Both parts must match, so equal names in different stores are told apart. If
// none matches, the selection is left as it was and the result is false.
bool TFormTools::SelectBackup(const QString& store, const QString& name) {
    for (QTreeWidgetItem* root : {manualRoot_, automaticRoot_})
        for (int i = 0; root && i < root->childCount(); ++i) {
            const kvl::BackupInfo& b = backups_[root->child(i)->data(0, BackupRole).toInt()];
            if (b.store == store && b.name == name) {
                TRV_dati->setCurrentItem(root->child(i));
                return true;
            }
        }
    return false;
}

void TFormTools::TRV_datiChange() {
    const kvl::BackupInfo* b = SelectedBackup();
    // The three commands ask for different things. An unreadable backup can be deleted but not
    // restored or exported, and export also needs a backup of the manual store and a database on
    // this host.
    ACT_ripristina->setEnabled(b && b->readable);
    ACT_elimina->setEnabled(b != nullptr);
    ACT_esporta->setEnabled(b && b->readable && b->store == DatabaseTools::ManualStore() &&
                            !dataB_.databaseOnOtherHost);
}

// Names a backup in a question by its description, or by its creation time when it has none. The
// single H writes the hour without a leading zero, as in 9:05:00.
QString TFormTools::BackupQuestionText(const kvl::BackupInfo& b) {
    return b.description.isEmpty() ? b.created.toString(QStringLiteral("dd/MM/yyyy H:mm:ss"))
                                   : b.description;
}

// Reports a failed database operation under its own code: 410 listing, 411 backup, 412 restore,
// 414 and 415 repair. Copies and deletions are logged with code 0 and open their own error box.
void TFormTools::reportError(int code, const QString& detail) {
    //% "Error:"
    dataB_.LogError(code, detail, true, qtTrId("tools.IDS01"));
}

void TFormTools::copyFailed(const QString& detail) {
    //% "Copy failed!"
    const QString text = qtTrId("tools.copyFailed");
    dataB_.LogError(0, detail, false, text);
    dialogs_.error(text + u'\n' + detail);
}

// ---------------------------------------------------------------- commands

void TFormTools::ACT_backupExecute() {
    //% "Data insert"
    const QString title = qtTrId("tools.IDS_1");
    //% "Backup description:"
    const std::optional<QString> description = dialogs_.input(title, qtTrId("tools.IDS_2"), {});
    // Cancel gives no value and skips the backup, whereas an empty description is a valid answer
    // and still makes one.
    if (description) {
        try {
            {
                // The inner block ends the wait cursor before the message opens; otherwise the
                // user would have to answer it under an hourglass. The other commands use the same
                // block for the same reason.
                WaitCursor wait;
                tools_.MakeBackup(*description);
            }
            //% "Backup completed!"
            dialogs_.inform(qtTrId("tools.backupDone"));
        } catch (const kvl::Error& e) {
            reportError(411, e.message());
        }
    }
    LoadBackupList();
}

void TFormTools::ACT_ripristinaExecute() {
    const kvl::BackupInfo* selected = SelectedBackup();
    if (!selected || !selected->readable)
        return;
    // A copy, because the question box runs an event loop in which the list can be reloaded, for
    // instance on a language change, and that would leave the pointer dangling.
    const kvl::BackupInfo backup = *selected;
    //% "Confirm restore?"
    QString question = BackupQuestionText(backup) + u'\n' + qtTrId("tools.IDS_8");
    // The extra warning is added for a manual backup alone. The question then has three lines: the
    // backup, the confirmation and the notice about the automatic backups.
    if (backup.store == DatabaseTools::ManualStore())
        //% "Every automatic backup will be deleted."
        question += u'\n' + qtTrId("tools.bkautoDeleted");
    if (!dialogs_.askYesNo(question))
        return;
    try {
        {
            WaitCursor wait;
            tools_.Restore(backup, CHB_salvaPunti->isChecked());
        }
        //% "Restore completed!"
        dialogs_.inform(qtTrId("tools.restoreDone"));
    } catch (const kvl::Error& e) {
        reportError(412, e.message());
    }
    // Both reloads run after a failure too, so the page and the race tree show what the stores and
    // the database hold at that point.
    LoadBackupList();
    main_.LoadRaceTree(QString());
}

// Copies the selected backup to a file the user chooses, proposing its own name with the backup
// extension. The list of backups is not reloaded, since an export adds nothing to it.
void TFormTools::ACT_esportaExecute() {
    const kvl::BackupInfo* b = SelectedBackup();
    if (!b || b->store != DatabaseTools::ManualStore() || dataB_.databaseOnOtherHost)
        return;
    const kvl::BackupInfo backup = *b;
    //% "Backup save path"
    const QString target = dialogs_.saveFile(qtTrId("tools.SAD_backup"), backupFilter(),
                                             backup.name + kvl::BackupFileExtension());
    if (target.isEmpty())
        return;
    try {
        {
            WaitCursor wait;
            tools_.ExportBackup(backup, target);
        }
        dialogs_.inform(copyOk());
    } catch (const kvl::Error& e) {
        copyFailed(e.message());
    }
}

void TFormTools::ACT_importaExecute() {
    // FormShow already disables the action in this case; the test also covers a call that does not
    // come through the action.
    if (dataB_.databaseOnOtherHost)
        return;
    //% "Import backup"
    const QString file = dialogs_.openFile(qtTrId("tools.OPD_backup"), backupFilter(), {});
    if (file.isEmpty())
        return;
    try {
        {
            WaitCursor wait;
            tools_.ImportBackupFile(file);
        }
        // Reloaded before the message, so the imported backup is already in the tree behind it.
        // The failure path keeps the same order.
        LoadBackupList();
        dialogs_.inform(copyOk());
    } catch (const kvl::Error& e) {
        LoadBackupList();
        copyFailed(e.message());
    }
}

// Imports the first of the dropped files and ignores the rest. The role is asked here because the
// whole page takes drops, even where the database tab is hidden. Success is shown by the reloaded
// list alone, without a message.
void TFormTools::DropFiles(const QStringList& files) {
    if (files.isEmpty() || !RoleRules(dataB_.role()).AcceptsBackupDrop(dataB_.databaseOnOtherHost))
        return;
    try {
        WaitCursor wait;
        // If this throws, the wait cursor is destroyed before the handler runs, so copyFailed
        // shows its box with the normal cursor.
        tools_.ImportBackupFile(files.first());
    } catch (const kvl::Error& e) {
        copyFailed(e.message());
    }
    LoadBackupList();
}

void TFormTools::dragEnterEvent(QDragEnterEvent* e) {
    // Accepts a drag that carries URLs without looking at them; dropEvent sorts out the local
    // files and DropFiles decides whether the import is allowed.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TFormTools::dropEvent(QDropEvent* e) {
    // URLs that are not local files are left out. If none remains, the list is empty and DropFiles
    // returns at once.
    QStringList files;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    e->acceptProposedAction();
    DropFiles(files);
}

void TFormTools::ACT_eliminaExecute() {
    const kvl::BackupInfo* b = SelectedBackup();
    if (!b)
        return;
    // Copied before the question, as in the restore, since the pointer may not outlive the dialog.
    const kvl::BackupInfo backup = *b;
    //% "Confirm backup deletion?"
    if (!dialogs_.askYesNo(BackupQuestionText(backup) + u'\n' + qtTrId("tools.IDS_6")))
        return;
    try {
        tools_.DeleteBackup(backup);
    } catch (const kvl::Error& e) {
        //% "Delete failed!"
        const QString text = qtTrId("tools.deleteFailed");
        dataB_.LogError(0, e.message(), false, text);
        dialogs_.error(text + u'\n' + e.message());
    }
    LoadBackupList();
}

// Empties the database after a confirmation that also names the loss of the automatic backups. The
// result comes back as a ResetOutcome, which ReportReset turns into one of the texts prepared
// here, with 413 as the error code.
void TFormTools::ACT_vuotaExecute() {
    //% "WARNING!!\nConfirm the deletion of the full database?"
    const QString question = qtTrId("tools.IDS10") + u'\n' + qtTrId("tools.bkautoDeleted");
    if (!dialogs_.askYesNo(question))
        return;
    ResetOutcome out;
    {
        WaitCursor wait;
        out = tools_.EmptyDatabase();
    }
    ResetTexts texts;
    //% "Operation done!"
    texts.done = qtTrId("tools.IDS11");
    //% "Operation failed!\nClose all open programs and try again."
    texts.locked = qtTrId("tools.IDS_chiudi");
    texts.heading = qtTrId("tools.IDS01");
    ReportReset(dataB_, dialogs_, out, 413, texts);
    // Backups and races may both have changed, so both trees are read again whatever the outcome.
    LoadBackupList();
    main_.LoadRaceTree(QString());
}

// Repairs the tables while the log goes to Memo1 and the percentage to the main window. Memo1
// stays open afterwards so the log can be read, until a double click or the next showing of the
// page hides it.
void TFormTools::ACT_riparaExecute() {
    //% "Confirm table repair?"
    if (!dialogs_.askYesNo(qtTrId("tools.IDS13")))
        return;
    Memo1->clear();
    Memo1->show();
    kvl::RepairCallbacks callbacks;
    // The callbacks refer to this page and are used during the Repair call below.
    callbacks.log = [this](const QString& line) { Memo1->appendPlainText(line); };
    callbacks.progress = [this](int percent) { main_.SetProgress(percent); };
    kvl::RepairResult result;
    try {
        WaitCursor wait;
        result = tools_.Repair(callbacks);
    } catch (const kvl::Error& e) {
        // The progress is reset on both ways out and before the message, so the last percentage
        // does not stay behind the box.
        main_.SetProgress(-1);
        reportError(414, e.message());
        return;
    }
    main_.SetProgress(-1);
    // A repair that ends without an exception can still be incomplete. With 5 damaged tables and 3
    // repaired, the message says that 2 of 5 could not be repaired.
    if (!result.ok()) {
        //% "%1 of %2 damaged tables could not be repaired: see the log of the repair."
        reportError(415, qtTrId("tools.repairIncomplete")
                             .arg(result.damaged - result.repaired)
                             .arg(result.damaged));
        return;
    }
    dialogs_.inform(qtTrId("tools.IDS11"));
}

// Exports the chosen tracks in three steps: read the names, let the user tick some, ask for the
// place. Cancelling either dialog ends it without a message.
void TFormTools::ACT_pisteOutExecute() {
    QStringList names;
    try {
        names = tools_.TrackNames();
    } catch (const kvl::Error& e) {
        copyFailed(e.message());
        return;
    }
    const std::optional<QStringList> ticked = pickTracks_(names);
    if (!ticked)
        return;
    //% "Track export path"
    const QString file = dialogs_.saveFile(qtTrId("tools.SAD_piste"), QStringLiteral("XML (*.XML)"),
                                           QStringLiteral("piste"));
    if (file.isEmpty())
        return;
    try {
        {
            WaitCursor wait;
            // The file dialog serves to choose a folder: the file name is dropped, so
            // D:/gare/piste.XML gives D:/gare.
            tools_.ExportTracks(*ticked, QFileInfo(file).absolutePath());
        }
        dialogs_.inform(copyOk());
    } catch (const kvl::Error& e) {
        copyFailed(e.message());
    }
}

void TFormTools::ACT_pisteInExecute() {
    //% "Import tracks"
    const QString file = dialogs_.openFile(qtTrId("tools.OPD_piste"), QStringLiteral("XML (*.XML)"),
                                           QStringLiteral("piste"));
    if (file.isEmpty())
        return;
    try {
        {
            WaitCursor wait;
            // The chosen file stands for its folder here too, and ImportTracks gets the folder
            // path without learning which file was picked. The backup list is unaffected and is
            // not reloaded.
            tools_.ImportTracks(QFileInfo(file).absolutePath());
        }
        dialogs_.inform(copyOk());
    } catch (const kvl::Error& e) {
        copyFailed(e.message());
    }
}

} // namespace kvlmanager
