/*
 * Draws the normal mini-HTML cell first and then, where BarRole is above zero, a progress bar on
 * top of it.
 */
#include "RaceGridDelegate.h"

#include "Time/console/views/ConsolePalette.h"

#include <QPainter>

namespace kvltime {

RaceGridDelegate::RaceGridDelegate(QObject* parent)
    : kvl::ui::MiniHtmlDelegate(
          Roles{TextColorRole, BackgroundColorRole, FontStyleRole, CommentRole}, true, parent) {}

void RaceGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    kvl::ui::MiniHtmlDelegate::paint(painter, option, index);
    const int value = index.data(BarRole).toInt();
    if (value <= 0)
        return;
    const QRect cell = option.rect;
    // Values above 100 are cut to 100, so the bar never leaves the cell. A cell 60 wide and 22
    // high with value 50 gives 50 * 56 / 100 = 28 by 16 pixels.
    const QRect bar(cell.left() + 2, cell.top() + 2,
                    std::min(value, 100) * (cell.width() - 4) / 100, cell.height() - 6);
    // The painter is shared with the other cells, so the font and pen set here must be undone.
    painter->save();
    if (value >= 100) {
        painter->fillRect(bar, QColor(0x00, 0xFF, 0x00));
        QFont f = option.font;
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(Qt::black);
        painter->drawText(bar, Qt::AlignCenter, QStringLiteral("LAP"));
    } else {
        painter->fillRect(bar, QColor(0x00, 0x80, 0x00));
    }
    painter->restore();
}

} // namespace kvltime
