/*
 * Runs a modal list over a MissedPassings object, which it points to only while Execute runs.
 * showAnalysis copies the header, the lines and the button state from that object into the
 * widgets, at the start and again after a split. The lines carry tags for colour and position, so
 * a delegate of their own paints them. A split leaves the window open, while a reset closes it if
 * the logic reports success.
 */
#include "TFormDoppi.h"

#include "Time/console/editing/MissedPassings.h"

#include "Common/ui/MiniHtml.h"
#include "Common/util/Translation.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kvltime {

namespace {

// A candidate's line: mini-HTML whose <IND x=".."> tags start the next part at that many pixels.
class CandidateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Cuts the line at its stops and draws the parts one after another, each from its own pixel
    // position. The base class paint is not called, so the selection has to be drawn here as well.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString text = o.text;
        // The line's own colours stay readable: the selection is a frame and a light fill.
        if (o.state & QStyle::State_Selected) {
            QColor fill = o.palette.color(QPalette::Highlight);
            painter->setPen(fill);
            fill.setAlpha(60);
            painter->fillRect(o.rect, fill);
            painter->drawRect(o.rect.adjusted(0, 0, -1, -1));
        }
        static const QRegularExpression stop(QStringLiteral("<IND x=\"(\\d+)\">"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QColor ink = o.palette.color(QPalette::Text);
        int x = 0;
        qsizetype from = 0;
        // The rectangle runs from the part's start to the right edge of the row, not to the next
        // stop. The 4 pixels are the left margin that the stops count from.
        const auto draw = [&](const QString& part, int at) {
            QRect r = o.rect.adjusted(4, 0, 0, 0);
            r.setLeft(o.rect.left() + 4 + at);
            kvl::ui::DrawMiniHtml(*painter, r, QString(part).remove(QLatin1Char('\r')), o.font,
                                  ink);
        };
        // For the text AB, a stop at 80 and the text CD, the loop draws AB at 0 and sets x to 80;
        // the call after the loop draws CD there. A line without stops is drawn whole by that last
        // call.
        for (auto it = stop.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            draw(text.mid(from, m.capturedStart() - from), x);
            x = m.captured(1).toInt();
            from = m.capturedEnd();
        }
        draw(text.mid(from), x);
    }
};

} // namespace

TFormDoppi::TFormDoppi(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormDoppi"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    resize(480, 300);
    HAB_pilota = new QLabel(this);
    HAB_pilota->setObjectName(QStringLiteral("HAB_pilota"));
    HAB_pilota->setTextFormat(Qt::RichText);
    LSB_tempi = new QListWidget(this);
    LSB_tempi->setObjectName(QStringLiteral("LSB_tempi"));
    // A view does not own its delegate, so the list is made its parent to have it deleted with the
    // list.
    LSB_tempi->setItemDelegate(new CandidateDelegate(LSB_tempi));
    LSB_tempi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    BUT_splitta = new QPushButton(this);
    BUT_splitta->setObjectName(QStringLiteral("BUT_splitta"));
    BUT_azzera = new QPushButton(this);
    BUT_azzera->setObjectName(QStringLiteral("BUT_azzera"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HAB_pilota);
    layout->addWidget(LSB_tempi, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BUT_splitta);
    buttons->addStretch();
    buttons->addWidget(BUT_azzera);
    layout->addLayout(buttons);
    connect(BUT_splitta, &QPushButton::clicked, this, &TFormDoppi::BUT_splittaClick);
    connect(BUT_azzera, &QPushButton::clicked, this, &TFormDoppi::BUT_azzeraClick);
    retranslate();
}

TFormDoppi::~TFormDoppi() = default;

void TFormDoppi::retranslate() {
    //% "List of possible missed laps"
    setWindowTitle(qtTrId("timeedit.doppi.caption"));
    //% "Split"
    BUT_splitta->setText(qtTrId("timeedit.doppi.BUT_splitta"));
    //% "Reset and close"
    BUT_azzera->setText(qtTrId("timeedit.doppi.BUT_azzera"));
}

void TFormDoppi::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TFormDoppi::showAnalysis() {
    HAB_pilota->setText(kvl::ui::MiniHtmlToRichText(dialog_->header()));
    // The row is read before clear() resets it to -1. If row 4 was the last and four lines remain,
    // the clamp selects row 3; on the first fill -1 becomes row 0.
    const int row = LSB_tempi->currentRow();
    LSB_tempi->clear();
    LSB_tempi->addItems(dialog_->lines());
    if (LSB_tempi->count() > 0)
        LSB_tempi->setCurrentRow(std::clamp(row, 0, LSB_tempi->count() - 1));
    BUT_splitta->setEnabled(dialog_->buttonsEnabled());
    BUT_azzera->setEnabled(dialog_->buttonsEnabled());
}

void TFormDoppi::Execute(MissedPassings& dialog) {
    dialog_ = &dialog;
    showAnalysis();
    dialog.SetVisible(true);
    // Centres the dialog on the main window: for a window of 1280 x 800 at 0,0 and a dialog of 480
    // x 300, the centre 639,399 less 239,149 gives 400,250.
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    exec();
    dialog.SetVisible(false);
    dialog_ = nullptr;
}

void TFormDoppi::BUT_splittaClick() {
    if (!dialog_ || LSB_tempi->currentRow() < 0)
        return;
    // The row number is the index into the lines last shown. The split may change them, so the
    // list is filled anew before the next click.
    dialog_->BUT_splittaClick(LSB_tempi->currentRow());
    showAnalysis();
}

void TFormDoppi::BUT_azzeraClick() {
    // When the reset reports false the dialog stays open.
    if (dialog_ && dialog_->BUT_azzeraClick())
        accept();
}

} // namespace kvltime
