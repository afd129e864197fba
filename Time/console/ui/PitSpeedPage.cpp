/*
 * Shows pit speed readings grouped per competitor, with a filter list and a signals checkbox above
 * the tree. TIM_pitTimer reads the data into the model, empties the filter list and calls
 * LoadPitSpeedPage, which also runs alone whenever the user changes the filter or the checkbox. An
 * empty filter list is the sign between the two that the competitors must be filled in again. The
 * title panel stays hidden until the first read has been tried.
 */
#include "PitSpeedPage.h"

#include "Common/ui/MiniHtml.h"
#include "Common/util/Translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

namespace kvltime {

namespace {

constexpr int kPitTimerMs = 10;
constexpr int kUnusedSpeedWidth = 64;
constexpr int kSpeedWidth = 80;
constexpr int kSignalsWidth = 120;

const std::pair<int, int> kWidths[] = {{0, 30}, {1, 30}, {2, 150}, {3, 50}, {4, 90}, {17, 90}};

} // namespace

PitSpeedPage::PitSpeedPage(PitSpeedModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    PAN_titPit = new QWidget(this);
    PAN_titPit->setObjectName(QStringLiteral("PAN_titPit"));
    auto* title = new QHBoxLayout(PAN_titPit);
    title->setContentsMargins(2, 0, 2, 0);
    LAB_nome = new QLabel(PAN_titPit);
    CBX_speedNomi = new QComboBox(PAN_titPit);
    CBX_speedNomi->setObjectName(QStringLiteral("CBX_speedNomi"));
    CBX_speedNomi->setMaxVisibleItems(30);
    CBX_speedNomi->setMinimumWidth(260);
    CBX_speedNomi->view()->setMinimumWidth(400);
    CHB_speedSegnali = new QCheckBox(PAN_titPit);
    CHB_speedSegnali->setObjectName(QStringLiteral("CHB_speedSegnali"));
    title->addWidget(LAB_nome);
    title->addWidget(CBX_speedNomi);
    title->addWidget(CHB_speedSegnali);
    title->addStretch();
    PAN_titPit->hide();
    layout->addWidget(PAN_titPit);

    STG_pit = new QTreeView(this);
    STG_pit->setObjectName(QStringLiteral("STG_pit"));
    STG_pit->setModel(&model_);
    STG_pit->setItemDelegate(new kvl::ui::MiniHtmlDelegate(-1, STG_pit));
    STG_pit->setSelectionMode(QAbstractItemView::NoSelection);
    STG_pit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    STG_pit->setRootIsDecorated(false);
    STG_pit->setItemsExpandable(false);
    STG_pit->setUniformRowHeights(false);
    STG_pit->header()->setStretchLastSection(false);
    STG_pit->header()->setDefaultAlignment(Qt::AlignCenter);
    // The speed columns run from kSpeedColumn up to but not including kTimeOutColumn; they start
    // narrow and LoadPitSpeedPage widens those in use.
    for (int c = PitSpeedModel::kSpeedColumn; c < PitSpeedModel::kTimeOutColumn; ++c)
        STG_pit->setColumnWidth(c, kUnusedSpeedWidth);
    for (const auto& [column, width] : kWidths)
        STG_pit->setColumnWidth(column, width);
    // The competitor column is the groups' heading.
    STG_pit->setColumnHidden(1, true);
    layout->addWidget(STG_pit, 1);
    // Needs the labels and the tree with its model in place, since it sets their texts and fits
    // the header captions.
    retranslate();

    TIM_pit.setObjectName(QStringLiteral("TIM_pit"));
    TIM_pit.setInterval(kPitTimerMs);
    connect(&TIM_pit, &QTimer::timeout, this, &PitSpeedPage::TIM_pitTimer);
    // The signals clicked and activated come only from the user, so filling the list or setting
    // its index in code does not load the page again.
    connect(CHB_speedSegnali, &QCheckBox::clicked, this, &PitSpeedPage::CHB_speedSegnaliClick);
    connect(CBX_speedNomi, &QComboBox::activated, this, &PitSpeedPage::CHB_speedSegnaliClick);
}

void PitSpeedPage::retranslate() {
    //% "Name"
    LAB_nome->setText(qtTrId("views.pit.name"));
    //% "Signals"
    CHB_speedSegnali->setText(qtTrId("views.CHB_speedSegnali"));
    kvl::ui::FitHeaderCaptions(STG_pit->header());
}

void PitSpeedPage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PitSpeedPage::TIM_pitTimer() {
    // The timer repeats by default, so it is stopped first; each start then gives one read instead
    // of one every 10 ms.
    TIM_pit.stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = model_.Load();
    QApplication::restoreOverrideCursor();
    // A failed read is reported, but the page is still built from whatever the model holds.
    if (!ok)
        emit readFailed(model_.lastError());
    PAN_titPit->show();
    {
        const QSignalBlocker block(CBX_speedNomi);
        CBX_speedNomi->clear();
    }
    LoadPitSpeedPage(0);
}

void PitSpeedPage::CHB_speedSegnaliClick() {
    LoadPitSpeedPage(CBX_speedNomi->currentIndex());
}

void PitSpeedPage::LoadPitSpeedPage(int item) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    STG_pit->setUpdatesEnabled(false);
    // Taken before the model is loaded and acted on after it, because the competitor names come
    // from the model. When the list already has items it is left alone, which keeps the user's
    // choice.
    const bool fill = CBX_speedNomi->count() == 0;
    // A combo box without a choice gives -1, which is raised to 0, the first item.
    model_.LoadPitSpeedPage(std::max(0, item), CHB_speedSegnali->isChecked());
    if (fill) {
        const QSignalBlocker block(CBX_speedNomi);
        CBX_speedNomi->addItems(model_.competitorItems());
        CBX_speedNomi->setCurrentIndex(0);
    }
    const int width = CHB_speedSegnali->isChecked() ? kSignalsWidth : kSpeedWidth;
    // The model's flags are indexed by the column number itself, not by an offset from
    // kSpeedColumn. A used column gets 120 pixels with signals or 80 without; an unused one goes
    // back to 64.
    for (int c = PitSpeedModel::kSpeedColumn; c < PitSpeedModel::kTimeOutColumn; ++c)
        STG_pit->setColumnWidth(c, model_.usedColumns()[size_t(c)] ? width : kUnusedSpeedWidth);
    kvl::ui::FitHeaderCaptions(STG_pit->header());
    // Spanning and expansion are kept by the view and not by the model, so they are set again for
    // the groups of each load.
    for (int g = 0; g < model_.groupCount(); ++g)
        STG_pit->setFirstColumnSpanned(g, {}, true);
    STG_pit->expandAll();
    STG_pit->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    emit statusChanged();
}

} // namespace kvltime
