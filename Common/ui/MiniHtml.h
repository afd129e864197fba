#pragma once

// The small HTML that grid cells, tree nodes, hints and status panels of the programs carry:
// <FONT color=.. size=.. face=..>, <B>, <I>, <U>, <P align=..>, <BR> and the entities &amp; &lt;
// &gt; &quot; &nbsp;. Colours are the classic names ("clLime", "clSkyBlue", ...) or "#%x", a
// 24-bit number in red-green-blue order ("#0" is black, "#004000" dark green). Unknown tags are
// ignored and a tag left open ends with the text, so a malformed text still shows its words.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include <vector>

class QPainter;

namespace kvl::ui {

struct MiniHtmlRun {
    QString text;
    QColor color; // invalid: the default colour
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

// Item delegate that draws the display text of every cell as mini-HTML. A cell may give its own
// default text colour as 0xRRGGBB in `colorRole`.
class MiniHtmlDelegate : public QStyledItemDelegate {
public:
    explicit MiniHtmlDelegate(int colorRole = -1, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int colorRole_;
};

} // namespace kvl::ui
