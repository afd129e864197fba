#pragma once

// The small HTML that grid cells, tree nodes, hints, status panels and printed texts of the
// programs carry: <FONT color=.. bgcolor=.. size=.. face=..>, <B>, <I>, <U>, <S> (struck
// through), <P align=..>, <BR>
// and the entities &amp; &lt; &gt; &quot; &nbsp;. Colours are the classic names ("clLime",
// "clSkyBlue", ...) or "#%x", a 24-bit number in red-green-blue order ("#0" is black, "#004000"
// dark green). Unknown tags are ignored and a tag left open ends with the text, so a malformed
// text still shows its words. This part needs no widgets (the report engine reads it too).

#include "Common/util/TextUtil.h"

#include <QColor>
#include <QString>

#include <vector>

namespace kvl::ui {

struct MiniHtmlRun {
    QString text;
    QColor color;      // invalid: the default colour
    QColor background; // invalid: none
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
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
// The widget-free code of the programs escapes its texts too (Common/util/TextUtil.h).
using kvl::EscapeMiniHtml;
// The same text as Qt rich text (for labels and tool tips).
QString MiniHtmlToRichText(const QString& text);

} // namespace kvl::ui
