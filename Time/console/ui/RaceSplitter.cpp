/*
 * Turns, sizes and stores the pair of panels in a splitter. Showing the page and double-clicking
 * the handle both go through place(), and SPL_garaMoved writes orientation and first size to the
 * registry, where PAG_garaShow reads them back. The splitter must hold both panels before this
 * object is made, because the double clicks are caught on the handle between them.
 */
#include "RaceSplitter.h"
#include "FormKeys.h"

#include "Common/settings/Registry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSplitter>

namespace kvltime {

namespace {

const QString kLayout = QStringLiteral("SPL_gara_a");
const QString kSize = QStringLiteral("SPL_gara_p");
const QString kTop = QStringLiteral("top");
const QString kLeft = QStringLiteral("left");

} // namespace

RaceSplitter::RaceSplitter(QSplitter* splitter, QWidget* racePanel, QObject* parent)
    : QObject(parent), splitter_(splitter), panel_(racePanel) {
    connect(splitter_, &QSplitter::splitterMoved, this, &RaceSplitter::SPL_garaMoved);
    if (splitter_->count() > 1)
        splitter_->handle(1)->installEventFilter(this);
}

bool RaceSplitter::AltHeld() {
    return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
}

int RaceSplitter::panelSize() const {
    return splitter_->orientation() == Qt::Vertical ? panel_->height() : panel_->width();
}

void RaceSplitter::place(bool top, int size) {
    splitter_->setOrientation(top ? Qt::Vertical : Qt::Horizontal);
    // With size 300, a splitter 700 high and a handle of 3, the parts get 300 and 397. A splitter
    // still smaller than the panel counts as size + 1, and the second part stops at 0.
    const int total =
        std::max(size + 1, splitter_->orientation() == Qt::Vertical ? splitter_->height()
                                                                    : splitter_->width());
    // The laps panel takes the rest.
    splitter_->setSizes({size, std::max(0, total - size - splitter_->handleWidth())});
}

void RaceSplitter::PAG_garaShow(bool altHeld) {
    // This layout is not stored until the handle is moved or double-clicked.
    if (altHeld) {
        splitter_->setHandleWidth(kAltHandleWidth);
        place(false, kAltWidth);
        return;
    }
    const kvl::Registry form(MainFormKey());
    if (!form.valueExists(kLayout) || !form.valueExists(kSize))
        return;
    place(form.readString(kLayout) == kTop, form.readInteger(kSize, kAltWidth));
}

void RaceSplitter::SPL_garaDblClick(bool altHeld) {
    if (altHeld) {
        splitter_->setHandleWidth(kAltHandleWidth);
        place(false, kAltWidth);
    } else {
        // Both arguments are read before the turn: a panel 400 wide becomes 400 high.
        place(splitter_->orientation() == Qt::Horizontal, panelSize());
    }
    // setSizes() emits no splitterMoved, so the new layout has to be stored here.
    SPL_garaMoved();
}

void RaceSplitter::SPL_garaMoved() {
    kvl::Registry form(MainFormKey());
    form.writeString(kLayout, splitter_->orientation() == Qt::Vertical ? kTop : kLeft);
    form.writeInteger(kSize, splitter_->sizes().value(0, panelSize()));
}

bool RaceSplitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        SPL_garaDblClick(AltHeld());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kvltime
