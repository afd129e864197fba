#pragma once

// The small HTML that grid cells, tree nodes, hints and status panels of the programs carry:
// <FONT color=.. bgcolor=.. size=.. face=..>, <B>, <I>, <U>, <P align=..>, <BR> and the entities
// &amp; &lt; &gt; &quot; &nbsp;. Colours are the classic names ("clLime", "clSkyBlue", ...) or
// "#%x", a 24-bit number in red-green-blue order ("#0" is black, "#004000" dark green). Unknown
// tags are ignored and a tag left open ends with the text, so a malformed text still shows its
// words.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include <vector>

class QPainter;

class QHeaderView;

namespace kvl::ui {

struct MiniHtmlRun {
    QString text;
    QColor color;      // invalid: the default colour
    QColor background; // invalid: none
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int pointSize = 0; // 0: the default size
    QString face;
    bool lineBreak = false; // a line break before the text
};

struct MiniHtmlDocument {
    Qt::Alignment align = Qt::AlignLeft;
    bool alignSet = false;
    std::vector<MiniHtmlRun> runs;
    QString plainText() const;
};

MiniHtmlDocument ParseMiniHtml(const QString& text);
// A colour name or "#%x"; invalid for an unknown name.
QColor MiniHtmlColor(const QString& name);
// The text with its markup characters written as entities, to put a database text into a cell.
QString EscapeMiniHtml(const QString& text);
// The same text as Qt rich text (for labels and tool tips).
QString MiniHtmlToRichText(const QString& text);

// Draws the text in `rect`, vertically centred, horizontally as its paragraph says (else
// `align`), clipped to the rectangle.
void DrawMiniHtml(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                  const QColor& defaultColor, Qt::Alignment align = Qt::AlignLeft);

// Item delegate that draws the display text of every cell as mini-HTML (or, for grids of plain
// texts, as it is), and shows a cell's tool tip (ToolTipRole, mini-HTML) as a hint. A model may
// give in roles of its own, per cell: the default text colour and the background as 0xRRGGBB, the
// font style (bits: 1 bold, 2 not bold, 4 underlined, 8 underlined while selected) and a comment,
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
