#include "LapsPanel.h"
#include "FormKeys.h"

#include "Common/ui/DropDownList.h"

#include "Time/console/views/ViewTexts.h"
#include "Time/engine/TDataB.h"

#include "Common/settings/Registry.h"
#include "Common/ui/MiniHtml.h"
#include "Common/util/Translation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kvltime {

namespace {

using L = LapsModel;

constexpr int kWheelStep = 100;

const std::pair<int, int> kWidths[] = {{L::cProg, 48},   {L::cNumGara, 50}, {L::cIdNome, 160},
                                       {L::cTransp, 70}, {L::cGiro, 50},    {L::cTempo, 90},
                                       {L::cTipo, 100},  {L::cUsRx, 100},   {L::cCategoria, 64},
                                       {L::cUser1, 64},  {L::cUser2, 64},   {L::cNota, 300}};

// The cells of the laps grid: plain texts in the model's colours, and the mark of a time not
// counted beside the time.
class LapsGridDelegate : public kvl::ui::MiniHtmlDelegate {
public:
    explicit LapsGridDelegate(QObject* parent)
        : kvl::ui::MiniHtmlDelegate(
              Roles{TextColorRole, BackgroundColorRole, FontStyleRole, CommentRole}, false,
              parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        kvl::ui::MiniHtmlDelegate::paint(painter, option, index);
        const int picture = index.data(NoTimeRole).toInt();
        if (picture == 0)
            return;
        const int d = std::min(option.rect.height() - 6, 12);
        const QRect mark(option.rect.left() + 3, option.rect.center().y() - d / 2, d, d);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(
            QPen(picture == 2 ? QColor(0xFF, 0x80, 0x00) : QColor(0xFF, 0x40, 0x40), 2));
        painter->drawEllipse(mark);
        painter->drawLine(mark.bottomLeft(), mark.topRight());
        painter->restore();
    }
};

QAction* MakeAction(QObject* parent, const char* name) {
    auto* a = new QAction(parent);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

// DBG_giri: the table that tells the panel about wheel, keys, presses and each repaint.
class LapsPanel::Grid : public QTableView {
public:
    explicit Grid(LapsPanel& panel) : QTableView(&panel), panel_(panel) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        // Competitor and pit-speed look-ups serve one repaint, then are read again.
        panel_.model_.NewRepaint();
        QTableView::paintEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override {
        panel_.wheel(e->angleDelta().y(), e->modifiers() & Qt::ControlModifier);
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && panel_.CHB_blocca->isChecked()) {
            panel_.CHB_blocca->setChecked(false);
            panel_.CHB_bloccaClick();
            return;
        }
        QTableView::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        QTableView::mousePressEvent(e);
        emit panel_.columnSetsRequested();
    }

private:
    LapsPanel& panel_;
};

LapsPanel::LapsPanel(LapsModel& model, RaceRecords& records, QWidget* parent)
    : QWidget(parent), model_(model), r_(records) {
    setObjectName(QStringLiteral("PAN_giri"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    buildBar();

    auto* grid = new Grid(*this);
    DBG_giri = grid;
    DBG_giri->setObjectName(QStringLiteral("DBG_giri"));
    DBG_giri->setModel(&model_);
    DBG_giri->setItemDelegate(new LapsGridDelegate(DBG_giri));
    DBG_giri->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG_giri->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBG_giri->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG_giri->setWordWrap(false);
    DBG_giri->setContextMenuPolicy(Qt::CustomContextMenu);
    DBG_giri->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBG_giri->verticalHeader()->hide();
    QHeaderView* h = DBG_giri->horizontalHeader();
    h->setSectionsMovable(true);
    h->setHighlightSections(false);
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    for (const auto& [column, width] : kWidths)
        DBG_giri->setColumnWidth(column, width);
    DBG_giri->setColumnHidden(L::cIdPass, true);
    kvl::ui::SetDarkHints(DBG_giri);
    layout->addWidget(DBG_giri, 1);

    buildMenu();
    retranslate();

    const kvl::Registry form(MainFormKey());
    SetFontSize(form.readInteger(QStringLiteral("DBG_giri_font"), font().pointSize()));

    connect(h, &QWidget::customContextMenuRequested, this, &LapsPanel::columnChooser);
    connect(DBG_giri, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        POP_storicoPopup();
        POP_storico->exec(DBG_giri->viewport()->mapToGlobal(at));
    });
    connect(DBG_giri->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LapsPanel::statusChanged);
    connect(&model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int, int last) {
                // As the data set's cursor goes to the row appended: the view follows the race
                // unless it is frozen.
                if (!model_.frozen()) {
                    const QModelIndex at =
                        model_.index(last, std::max(0, DBG_giri->currentIndex().column()));
                    DBG_giri->setCurrentIndex(at);
                    DBG_giri->scrollTo(at);
                }
                emit statusChanged();
            });
    connect(&model_, &QAbstractItemModel::modelReset, this, &LapsPanel::statusChanged);
}

LapsPanel::~LapsPanel() = default;

void LapsPanel::buildBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PAN_filtroGiri"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(2, 0, 2, 0);
    const kvl::Registry form(MainFormKey());
    const auto box = [&](const char* name, bool stored, bool initial) {
        auto* b = new QCheckBox(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(stored ? form.readBool(b->objectName(), initial) : initial);
        return b;
    };
    CHB_blocca = box("CHB_blocca", false, false);
    CBX_filtroGiri = new QComboBox(bar);
    CBX_filtroGiri->setObjectName(QStringLiteral("CBX_filtroGiri"));
    for (const auto& [name, kind] : TDataB::LapsFilter())
        CBX_filtroGiri->addItem(name, kind);
    CBX_filtroGiri->setCurrentIndex(-1);
    CBX_filtroNomi = new kvl::ui::DropDownList(bar);
    CBX_filtroNomi->setObjectName(QStringLiteral("CBX_filtroNomi"));
    CBX_filtroNomi->setMinimumWidth(180);
    CBX_filtroNomi->beforeDropDown = [this] { CBX_filtroNomiBeforeDropDown(); };
    CHB_bandiere = box("CHB_bandiere", true, true);
    CHB_invalid = box("CHB_invalid", true, true);
    CHB_interm = box("CHB_interm", true, true);
    CHB_velo = box("CHB_velo", true, true);
    CHB_hideFC = box("CHB_hideFC", true, false);
    CHB_speedBox = box("CHB_speedBox", false, false);
    model_.SetSpeedBox(CHB_speedBox->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{CHB_blocca, CBX_filtroGiri, CBX_filtroNomi,
                                                      CHB_bandiere, CHB_invalid, CHB_interm,
                                                      CHB_velo, CHB_hideFC, CHB_speedBox})
        h->addWidget(w);
    h->addStretch();
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);

    connect(CHB_blocca, &QCheckBox::clicked, this, [this] { CHB_bloccaClick(); });
    connect(CBX_filtroGiri, &QComboBox::activated, this, [this] { CBX_filtroGiriSelect(); });
    connect(CBX_filtroNomi, &QComboBox::activated, this, [this] { CBX_filtroGiriSelect(); });
    for (QCheckBox* b : {CHB_invalid, CHB_bandiere, CHB_hideFC})
        connect(b, &QCheckBox::clicked, this, [this] {
            storeBoxes();
            CBX_filtroGiriSelect();
        });
    connect(CHB_speedBox, &QCheckBox::clicked, this, [this](bool on) {
        model_.SetSpeedBox(on);
        CBX_filtroGiriSelect();
    });
    connect(CHB_interm, &QCheckBox::clicked, this, [this] {
        storeBoxes();
        emit intermediateColumnsRequested();
    });
    connect(CHB_velo, &QCheckBox::clicked, this, [this] {
        storeBoxes();
        emit speedColumnsRequested();
    });
    // Esc in a list clears its choice without filtering again.
    CBX_filtroGiri->installEventFilter(this);
    CBX_filtroNomi->installEventFilter(this);
}

void LapsPanel::buildMenu() {
    POP_storico = new QMenu(this);
    POP_storico->setObjectName(QStringLiteral("POP_storico"));
    ACT_inValid = MakeAction(this, "ACT_inValid");
    ACT_addLap = MakeAction(this, "ACT_addLap");
    ACT_addFlag = MakeAction(this, "ACT_addFlag");
    ACT_delMan = MakeAction(this, "ACT_delMan");
    ACT_noTempo = MakeAction(this, "ACT_noTempo");
    ACT_corrGiro = MakeAction(this, "ACT_corrGiro");
    ACT_corrTotDBG = MakeAction(this, "ACT_corrTotDBG");
    ACT_assDissFC = MakeAction(this, "ACT_assDissFC");
    ACT_spostaFC = MakeAction(this, "ACT_spostaFC");
    ACT_assegnaDBG = MakeAction(this, "ACT_assegnaDBG");
    ACT_sgancia = MakeAction(this, "ACT_sgancia");
    ACT_chDrvLap = MakeAction(this, "ACT_chDrvLap");
    ACT_cambioPit = MakeAction(this, "ACT_cambioPit");
    ACT_addDrv = MakeAction(this, "ACT_addDrv");
    ACT_findBest = MakeAction(this, "ACT_findBest");
    ACT_aggGiriNome = MakeAction(this, "ACT_aggGiriNome");
    const QList<QList<QAction*>> groups = {
        {ACT_inValid, ACT_addLap, ACT_addFlag, ACT_delMan},
        {ACT_noTempo, ACT_corrGiro, ACT_corrTotDBG, ACT_assDissFC, ACT_spostaFC},
        {ACT_assegnaDBG, ACT_sgancia, ACT_chDrvLap, ACT_cambioPit},
        {ACT_addDrv, ACT_findBest, ACT_aggGiriNome}};
    for (const auto& group : groups) {
        if (!POP_storico->isEmpty())
            POP_storico->addSeparator();
        POP_storico->addActions(group);
    }
}

void LapsPanel::retranslate() {
    //% "Block"
    CHB_blocca->setText(qtTrId("views.CHB_blocca"));
    //% "Flags"
    CHB_bandiere->setText(qtTrId("views.CHB_bandiere"));
    //% "Invalids"
    CHB_invalid->setText(qtTrId("views.CHB_invalid"));
    //% "Intermediates"
    CHB_interm->setText(qtTrId("views.CHB_interm"));
    //% "Speed"
    CHB_velo->setText(qtTrId("views.CHB_velo"));
    CHB_hideFC->setText(QStringLiteral("FC bkp"));
    //% "Shows the steps of the backup photocells"
    CHB_hideFC->setToolTip(qtTrId("views.CHB_hideFC.hint"));
    CHB_speedBox->setText(QStringLiteral("Spd box"));
    //% "Show pit speeds if you exceed the limits"
    CHB_speedBox->setToolTip(qtTrId("views.CHB_speedBox.hint"));
    //% "Invalidate / Restore"
    ACT_inValid->setText(qtTrId("views.ACT_inValid"));
    //% "Insert lap"
    ACT_addLap->setText(qtTrId("views.ACT_addLap"));
    //% "Insert flag"
    ACT_addFlag->setText(qtTrId("views.ACT_addFlag"));
    //% "Delete"
    ACT_delMan->setText(qtTrId("views.ACT_delMan"));
    //% "Invalidate / Revalidate time"
    ACT_noTempo->setText(qtTrId("views.ACT_noTempo"));
    //% "Lap correction"
    ACT_corrGiro->setText(qtTrId("views.ACT_corrGiro"));
    //% "Total laps / time correction"
    ACT_corrTotDBG->setText(qtTrId("views.ACT_corrTotDBG"));
    //% "Associate / Disassociate"
    ACT_assDissFC->setText(qtTrId("views.ACT_assDissFC"));
    //% "Move lap"
    ACT_spostaFC->setText(qtTrId("views.ACT_spostaFC"));
    //% "Assign driver"
    ACT_assegnaDBG->setText(qtTrId("views.ACT_assegnaSTG"));
    //% "Dissociate transp."
    ACT_sgancia->setText(qtTrId("views.ACT_sgancia"));
    //% "Assign new driver to the lap"
    ACT_chDrvLap->setText(qtTrId("views.ACT_chDrvLap"));
    //% "Change the driver's association to the individual laps selected without changing "
    //% "the transponder"
    ACT_chDrvLap->setToolTip(qtTrId("views.ACT_chDrvLap.hint"));
    //% "Driver change at the pit"
    ACT_cambioPit->setText(qtTrId("views.ACT_cambioPit"));
    //% "Add driver"
    ACT_addDrv->setText(qtTrId("views.ACT_addDrv"));
    //% "Find best"
    ACT_findBest->setText(qtTrId("views.ACT_findBest"));
    //% "Update names"
    ACT_aggGiriNome->setText(qtTrId("views.ACT_aggGiriNome"));
    kvl::ui::FitHeaderCaptions(DBG_giri->horizontalHeader());
}

void LapsPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

bool LapsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (auto* box = qobject_cast<QComboBox*>(watched)) {
            box->setCurrentIndex(-1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LapsPanel::storeBoxes() const {
    kvl::Registry form(MainFormKey());
    for (QCheckBox* b : {CHB_bandiere, CHB_hideFC, CHB_interm, CHB_invalid, CHB_velo})
        form.writeBool(b->objectName(), b->isChecked());
}

// --- the filter ---

LapsFilter LapsPanel::BarFilter() const {
    LapsFilter f;
    const int kindItem = CBX_filtroGiri->currentIndex();
    if (kindItem >= 0)
        f.kind = CBX_filtroGiri->itemData(kindItem).toInt();
    const int nameItem = CBX_filtroNomi->currentIndex();
    if (nameItem >= 1 && nameItem - 1 < nameSlots_.size()) {
        const int slot = nameSlots_[nameItem - 1];
        if (slot >= 0 && slot < kMaxEntries)
            f.idNome = r_.gara.entries[size_t(slot)].idNome;
    }
    f.flags = CHB_bandiere->isChecked();
    f.invalids = CHB_invalid->isChecked();
    f.backupFC = CHB_hideFC->isChecked();
    return f;
}

void LapsPanel::CBX_filtroGiriSelect() {
    const int row = DBG_giri->currentIndex().row();
    model_.SetFilter(BarFilter());
    filterRace_ = r_.gara.idBatt;
    if (row >= 0 && row < model_.rowCount())
        DBG_giri->setCurrentIndex(model_.index(row, 0));
}

void LapsPanel::SetLapsFilter(const QString& extra) {
    // The core narrows the rows by nothing else: the bar decides what is shown.
    Q_UNUSED(extra);
    if (filterRace_ != r_.gara.idBatt) {
        const QSignalBlocker block(CBX_filtroNomi);
        CBX_filtroNomi->clear();
        nameSlots_.clear();
    }
    CBX_filtroGiriSelect();
}

void LapsPanel::RefreshLaps() {
    const QModelIndex current = DBG_giri->currentIndex();
    const qint64 rowid = current.isValid() ? model_.rowidOf(current.row()) : 0;
    model_.Reload();
    const int row = rowid == 0 ? -1 : model_.rowOfRowid(rowid);
    if (row >= 0)
        DBG_giri->setCurrentIndex(model_.index(row, current.column()));
    else if (current.isValid() && current.row() < model_.rowCount())
        DBG_giri->setCurrentIndex(model_.index(current.row(), current.column()));
}

void LapsPanel::MoveToLastRow() {
    if (model_.rowCount() == 0)
        return;
    const QModelIndex last = model_.index(model_.rowCount() - 1, 0);
    DBG_giri->setCurrentIndex(last);
    DBG_giri->scrollTo(last);
}

void LapsPanel::CBX_filtroNomiBeforeDropDown() {
    const QSignalBlocker block(CBX_filtroNomi);
    CBX_filtroNomi->clear();
    nameSlots_.clear();
    CBX_filtroNomi->addItem(QString());
    for (const CompetitorItem& item : CompetitorItems(r_.gara)) {
        CBX_filtroNomi->addItem(item.text);
        nameSlots_ << item.slot;
    }
}

void LapsPanel::CHB_bloccaClick() {
    const QModelIndex current = DBG_giri->currentIndex();
    model_.SetFrozen(CHB_blocca->isChecked());
    if (current.isValid() && current.row() < model_.rowCount())
        DBG_giri->setCurrentIndex(model_.index(current.row(), current.column()));
}

bool LapsPanel::intermTicked() const {
    return CHB_interm->isChecked();
}

bool LapsPanel::speedTicked() const {
    return CHB_velo->isChecked();
}

QList<int> LapsPanel::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : DBG_giri->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void LapsPanel::POP_storicoPopup() {
    const LapsModel::MenuState s = model_.POP_storicoPopup(selectedRows());
    ACT_inValid->setEnabled(s.inValid);
    ACT_addLap->setEnabled(s.addLap);
    ACT_addFlag->setEnabled(s.addFlag);
    ACT_delMan->setEnabled(s.delMan);
    ACT_noTempo->setEnabled(s.noTempo);
    ACT_corrGiro->setEnabled(s.corrGiro);
    ACT_corrTotDBG->setEnabled(s.corrTot);
    ACT_assDissFC->setEnabled(s.assDissFC);
    ACT_spostaFC->setEnabled(s.spostaFC);
    ACT_assegnaDBG->setEnabled(s.assegna);
    ACT_sgancia->setEnabled(s.sgancia);
    ACT_chDrvLap->setEnabled(s.chDrvLap);
    ACT_cambioPit->setEnabled(s.cambioPit);
    ACT_addDrv->setEnabled(s.addDrv);
    ACT_findBest->setEnabled(s.findBest);
    ACT_aggGiriNome->setEnabled(s.aggNomi);
}

QString LapsPanel::StatusText() const {
    const int selected = int(DBG_giri->selectionModel()->selectedRows().size());
    if (selected >= 2)
        return QString::number(selected);
    return model_.rowCount() == 0 ? QString() : QString::number(model_.rowCount());
}

void LapsPanel::ApplyColumnSet(const ColumnSet& set) {
    for (const QString& f : set.lapsShow)
        DBG_giri->setColumnHidden(LapsModel::ColumnOfField(f), false);
    for (const QString& f : set.lapsHide)
        DBG_giri->setColumnHidden(LapsModel::ColumnOfField(f), true);
}

// --- font, wheel, columns ---

int LapsPanel::fontSize() const {
    return DBG_giri->font().pointSize();
}

void LapsPanel::SetFontSize(int size) {
    size = std::clamp(size, kMinFont, kMaxFont);
    QFont f = DBG_giri->font();
    f.setPointSize(size);
    DBG_giri->setFont(f);
    DBG_giri->horizontalHeader()->setFont(f);
    DBG_giri->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);
}

void LapsPanel::wheel(int delta, bool ctrl) {
    wheelRest_ += delta;
    if (std::abs(wheelRest_) <= kWheelStep)
        return;
    const int steps = wheelRest_ > 0 ? 1 : -1;
    wheelRest_ = 0;
    if (ctrl) {
        SetFontSize(fontSize() + steps);
        kvl::Registry(MainFormKey()).writeInteger(QStringLiteral("DBG_giri_font"), fontSize());
        return;
    }
    // As the data grid moves its current record by the wheel; far from the first screenful the
    // view freezes, back near the top it follows the race again.
    if (model_.rowCount() == 0)
        return;
    const int row = std::clamp(DBG_giri->currentIndex().row() - steps, 0, model_.rowCount() - 1);
    const QModelIndex at = model_.index(row, std::max(0, DBG_giri->currentIndex().column()));
    DBG_giri->setCurrentIndex(at);
    DBG_giri->scrollTo(at);
    const int visible = std::max(1, DBG_giri->viewport()->height() /
                                        DBG_giri->verticalHeader()->defaultSectionSize());
    const bool freeze = row + 1 > visible;
    if (freeze != CHB_blocca->isChecked()) {
        CHB_blocca->setChecked(freeze);
        CHB_bloccaClick();
    }
}

void LapsPanel::columnChooser(const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("MNU_colonne"));
    for (int c = 0; c < LapsModel::ColumnCount; ++c) {
        const QString caption = model_.headerData(c, Qt::Horizontal).toString();
        QAction* a = menu.addAction(caption.isEmpty() ? LapsModel::FieldName(c) : caption);
        a->setCheckable(true);
        a->setChecked(!DBG_giri->isColumnHidden(c));
        a->setData(c);
    }
    menu.addSeparator();
    //% "Cancel"
    menu.addAction(qtTrId("views.cancel"));
    QAction* chosen = menu.exec(DBG_giri->horizontalHeader()->mapToGlobal(at));
    if (chosen && chosen->data().isValid())
        DBG_giri->setColumnHidden(chosen->data().toInt(), !chosen->isChecked());
    emit columnSetsRequested();
}

void LapsPanel::LoadLayout() {
    const QString state = kvl::Registry(MainFormKey()).readString(QStringLiteral("DBG_giri"));
    if (!state.isEmpty())
        DBG_giri->horizontalHeader()->restoreState(QByteArray::fromBase64(state.toLatin1()));
    DBG_giri->setColumnHidden(L::cIdPass, true);
}

QString LapsPanel::SaveLayout() const {
    kvl::Registry form(MainFormKey());
    const bool written =
        form.writeString(QStringLiteral("DBG_giri"),
                         QString::fromLatin1(DBG_giri->horizontalHeader()->saveState().toBase64()));
    return written ? QString() : form.lastError();
}

} // namespace kvltime
