/*
 * Builds one horizontal strip of text labels and paints its gradient background. The constructor
 * turns a list of label designs into child labels through BoardLabel, which also serves other
 * widgets, and Qt deletes those labels with their parent. A row does not follow its parent's width
 * by itself, so fitWidth has to be called after the surrounding box changes size.
 */
#include "LabelRow.h"

#include "Net/board/PageLayout.h"

#include <QLinearGradient>
#include <QPainter>

namespace kvlnet {

QLabel* BoardLabel(QWidget* parent, int pixelSize, bool bold, const QColor& colour,
                   Qt::Alignment align) {
    auto* l = new QLabel(parent);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignVCenter);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

// Labels are added in the order of `design`, so one index addresses the same field in data_ and
// titles_; code that holds field indexes depends on that order.
LabelRow::LabelRow(QWidget* parent, const std::vector<LabelDesign>& design,
                   const QColor& gradientStart, bool extras, bool withTitles)
    : QFrame(parent), start_(gradientStart) {
    resize(parent ? parent->width() : 1000, LineRowHeight);
    for (const LabelDesign& d : design) {
        QLabel* l = BoardLabel(this, 26, true, Qt::white, d.align);
        l->setObjectName(d.name);
        l->setGeometry(d.left, 2, d.width, LineRowHeight - 6);
        l->setVisible(d.visible);
        data_.push_back(l);
        if (withTitles) {
            QLabel* t = BoardLabel(this, 14, false, QColor(0xC0, 0xC0, 0xC0), d.align);
            t->setObjectName(d.titleName);
            t->setText(d.caption);
            t->setGeometry(d.left, 0, d.width, 26);
            t->hide();
            titles_.push_back(t);
        }
    }
    if (extras) {
        bar_ = new QFrame(this);
        bar_->setObjectName(QStringLiteral("Shape2"));
        bar_->setAutoFillBackground(true);
        QPalette p = bar_->palette();
        p.setColor(QPalette::Window, QColor(0xFF, 0x80, 0x00));
        bar_->setPalette(p);
        // The bar starts with width 0, so it stays unseen until it is widened.
        bar_->setGeometry(0, LineRowHeight - 3, 0, 3);
        statePicture_ = new QLabel(this);
        statePicture_->setObjectName(QStringLiteral("IMG_stato"));
        statePicture_->setGeometry(1680, 4, 32, 32);
        stateLabel_ = BoardLabel(this, 22, true, Qt::yellow, Qt::AlignLeft);
        stateLabel_->setObjectName(QStringLiteral("LAB2_stato"));
        stateLabel_->setGeometry(1716, 2, 50, LineRowHeight - 6);
    }
}

void LabelRow::fitWidth(int clientWidth) {
    // Taking x() off twice leaves equal margins on both sides: at x 10 in a client 1000 wide, the
    // row becomes 980. The clamp stops a very narrow client from giving a negative width.
    resize(std::max(0, clientWidth - 2 * x()), height());
    if (bar_)
        bar_->move(bar_->x(), height() - bar_->height());
}

void LabelRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, start_);
    g.setColorAt(1, QColor(0x20, 0x20, 0x20));
    p.fillRect(rect(), g);
}

} // namespace kvlnet
