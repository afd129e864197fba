#pragma once

// Drawing and the item delegate of the mini-HTML (MiniHtmlText.h: the format and its parser).

#include "Common/ui/MiniHtmlText.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include <vector>

class QPainter;

class QHeaderView;

namespace kvl::ui {

// Draws the text in `rect`, vertically centred, horizontally as its paragraph says (else
// `align`), clipped to the rectangle.
void DrawMiniHtml(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                  const QColor& defaultColor, Qt::Alignment align = Qt::AlignLeft);

// Item delegate that draws the display text of every cell as mini-HTML (or, for grids of plain
// texts, as it is), and shows a cell's tool tip (ToolTipRole, mini-HTML) as a hint. A model may
// give in roles of its own, per cell: the default text colour and the background as 0xRRGGBB, the
// font style (bits: 1 bold, 2 not bold, 4 underlined, 8 underlined while selected, 16 struck
// through while selected) and a comment,
// marked by a small triangle in the cell's top right corner.
class MiniHtmlDelegate : public QStyledItemDelegate {
public:
    struct Roles {
        int textColor = -1;
        int background = -1;
        int fontStyle = -1;
        int comment = -1;
    };
    explicit MiniHtmlDelegate(int colorRole = -1, QObject* parent = nullptr);
    MiniHtmlDelegate(const Roles& roles, bool html, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    // The option of a cell with the model's font style and its text taken out; `text` gets it.
    QStyleOptionViewItem cellOption(const QStyleOptionViewItem& option, const QModelIndex& index,
                                    QString* text) const;
    // The colour the cell's text is drawn in.
    QColor textColor(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    Roles roles_;
    bool html_ = true;
};

// The hint window of the grids: light text on #383838, as the timing console shows its hints.
// Applies to the tool tips of `widget` and its children.
void SetDarkHints(QWidget* widget);

// Widens every shown section of a grid's header that is narrower than its caption, in the
// language of the moment; wider sections stay as they are.
void FitHeaderCaptions(QHeaderView* header);

} // namespace kvl::ui
