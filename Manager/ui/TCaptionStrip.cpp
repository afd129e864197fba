/*
 * A label that acts as a button: it recolours its caption as the mouse enters and leaves and emits
 * clicked() on a left release.
 */
#include "TCaptionStrip.h"

#include <QMouseEvent>

namespace kvlmanager {

TCaptionStrip::TCaptionStrip(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("LMDPanelFill1"));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMargin(6);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPointSize(f.pointSize() + 10);
    f.setBold(true);
    setFont(f);
    setCaptionColor(Qt::white);
}

void TCaptionStrip::setCaptionColor(const QColor& color) {
    color_ = color;
    // The colour is part of the style sheet, so each change sets the whole sheet again, gradient
    // included.
    setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: qlineargradient(x1:0, "
                                 "y1:0, x2:1, y2:0, stop:0 #3a4047, stop:1 #23272b); }")
                      .arg(color.name()));
}

void TCaptionStrip::enterEvent(QEnterEvent* e) {
    setCaptionColor(Qt::red);
    QLabel::enterEvent(e);
}

void TCaptionStrip::leaveEvent(QEvent* e) {
    setCaptionColor(Qt::white);
    QLabel::leaveEvent(e);
}

void TCaptionStrip::mouseReleaseEvent(QMouseEvent* e) {
    // Dragging off the strip before letting go gives no click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

} // namespace kvlmanager
