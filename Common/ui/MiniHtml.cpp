#include "MiniHtml.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace kvl::ui {

namespace {

struct Style {
    QColor color;
    QColor background;
    bool bold = false, italic = false, underline = false;
    int pointSize = 0;
    QString face;
};

// The classic colour names, red-green-blue.
const QHash<QString, QRgb>& NamedColors() {
    static const QHash<QString, QRgb> names{
        {QStringLiteral("clblack"), 0x000000},   {QStringLiteral("clmaroon"), 0x800000},
        {QStringLiteral("clgreen"), 0x008000},   {QStringLiteral("clolive"), 0x808000},
        {QStringLiteral("clnavy"), 0x000080},    {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x008080},    {QStringLiteral("clgray"), 0x808080},
        {QStringLiteral("clgrey"), 0x808080},    {QStringLiteral("clsilver"), 0xC0C0C0},
        {QStringLiteral("clred"), 0xFF0000},     {QStringLiteral("cllime"), 0x00FF00},
        {QStringLiteral("clyellow"), 0xFFFF00},  {QStringLiteral("clblue"), 0x0000FF},
        {QStringLiteral("clfuchsia"), 0xFF00FF}, {QStringLiteral("claqua"), 0x00FFFF},
        {QStringLiteral("clwhite"), 0xFFFFFF},   {QStringLiteral("clmoneygreen"), 0xC0DCC0},
        {QStringLiteral("clskyblue"), 0xA6CAF0}, {QStringLiteral("clcream"), 0xFFFBF0},
        {QStringLiteral("clmedgray"), 0xA4A0A0}, {QStringLiteral("clorange"), 0xFF8000},
    };
    return names;
}

// Attribute values of a tag's text ("FONT color=\"clLime\" size=18").
QHash<QString, QString> Attributes(const QString& tag) {
    QHash<QString, QString> out;
    qsizetype i = tag.indexOf(QLatin1Char(' '));
    while (i >= 0 && i < tag.size()) {
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        const qsizetype eq = tag.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = tag.mid(i, eq - i).trimmed().toLower();
        qsizetype v = eq + 1;
        while (v < tag.size() && tag[v].isSpace())
            ++v;
        QString value;
        if (v < tag.size() && (tag[v] == QLatin1Char('"') || tag[v] == QLatin1Char('\''))) {
            const QChar quote = tag[v];
            const qsizetype end = tag.indexOf(quote, v + 1);
            value = tag.mid(v + 1, end < 0 ? -1 : end - v - 1);
            i = end < 0 ? tag.size() : end + 1;
        } else {
            qsizetype end = v;
            while (end < tag.size() && !tag[end].isSpace())
                ++end;
            value = tag.mid(v, end - v);
            i = end;
        }
        out.insert(key, value);
    }
    return out;
}

QString DecodeEntities(const QString& text) {
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out = text;
    out.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    out.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
    out.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
    out.replace(QLatin1String("&nbsp;"), QString(QChar(0xA0)), Qt::CaseInsensitive);
    out.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    return out;
}

QFont RunFont(const QFont& base, const MiniHtmlRun& run) {
    QFont f = base;
    f.setBold(run.bold || base.bold());
    f.setItalic(run.italic || base.italic());
    f.setUnderline(run.underline || base.underline());
    if (run.pointSize > 0)
        f.setPointSize(run.pointSize);
    if (!run.face.isEmpty())
        f.setFamily(run.face);
    return f;
}

// Lines of runs, each with its width and height.
struct Line {
    std::vector<const MiniHtmlRun*> runs;
    int width = 0;
    int ascent = 0;
    int descent = 0;
    int height() const { return ascent + descent; }
};

std::vector<Line> Layout(const MiniHtmlDocument& doc, const QFont& font) {
    const QFontMetrics base(font);
    std::vector<Line> lines(1);
    lines.back().ascent = base.ascent();
    lines.back().descent = base.descent();
    for (const MiniHtmlRun& r : doc.runs) {
        if (r.lineBreak) {
            lines.emplace_back();
            lines.back().ascent = base.ascent();
            lines.back().descent = base.descent();
        }
        const QFontMetrics m(RunFont(font, r));
        Line& l = lines.back();
        l.runs.push_back(&r);
        l.width += m.horizontalAdvance(r.text);
        l.ascent = std::max(l.ascent, m.ascent());
        l.descent = std::max(l.descent, m.descent());
    }
    return lines;
}

int TotalHeight(const std::vector<Line>& lines) {
    int total = 0;
    for (const Line& l : lines)
        total += l.height();
    return total;
}

} // namespace

QString MiniHtmlDocument::plainText() const {
    QString out;
    for (const MiniHtmlRun& r : runs) {
        if (r.lineBreak)
            out += QLatin1Char('\n');
        out += r.text;
    }
    return out;
}

QColor MiniHtmlColor(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint v = n.mid(1).toUInt(&ok, 16);
        return ok && v <= 0xFFFFFF ? QColor::fromRgb(v) : QColor();
    }
    const auto it = NamedColors().constFind(n);
    return it == NamedColors().constEnd() ? QColor() : QColor::fromRgb(*it);
}

MiniHtmlDocument ParseMiniHtml(const QString& text) {
    MiniHtmlDocument doc;
    std::vector<Style> fonts; // open FONT tags
    Style base;
    int bold = 0, italic = 0, underline = 0;
    bool pendingBreak = false;
    const auto current = [&] {
        Style s = fonts.empty() ? base : fonts.back();
        s.bold = bold > 0;
        s.italic = italic > 0;
        s.underline = underline > 0;
        return s;
    };
    const auto emitText = [&](const QString& raw) {
        if (raw.isEmpty())
            return;
        const Style s = current();
        MiniHtmlRun r;
        r.text = DecodeEntities(raw);
        r.color = s.color;
        r.background = s.background;
        r.bold = s.bold;
        r.italic = s.italic;
        r.underline = s.underline;
        r.pointSize = s.pointSize;
        r.face = s.face;
        r.lineBreak = pendingBreak;
        pendingBreak = false;
        doc.runs.push_back(r);
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), i);
        if (open < 0) {
            emitText(text.mid(i));
            break;
        }
        const qsizetype close = text.indexOf(QLatin1Char('>'), open);
        if (close < 0) {
            emitText(text.mid(i));
            break;
        }
        emitText(text.mid(i, open - i));
        const QString tag = text.mid(open + 1, close - open - 1).trimmed();
        i = close + 1;
        const bool closing = tag.startsWith(QLatin1Char('/'));
        const QString name =
            (closing ? tag.mid(1) : tag).section(QLatin1Char(' '), 0, 0).trimmed().toUpper();
        if (name == QLatin1String("B")) {
            bold += closing ? (bold > 0 ? -1 : 0) : 1;
        } else if (name == QLatin1String("I")) {
            italic += closing ? (italic > 0 ? -1 : 0) : 1;
        } else if (name == QLatin1String("U")) {
            underline += closing ? (underline > 0 ? -1 : 0) : 1;
        } else if (name == QLatin1String("BR")) {
            pendingBreak = true;
        } else if (name == QLatin1String("FONT")) {
            if (closing) {
                if (!fonts.empty())
                    fonts.pop_back();
                continue;
            }
            Style s = fonts.empty() ? base : fonts.back();
            const auto a = Attributes(tag);
            if (a.contains(QStringLiteral("color"))) {
                const QColor c = MiniHtmlColor(a.value(QStringLiteral("color")));
                if (c.isValid())
                    s.color = c;
            }
            if (a.contains(QStringLiteral("bgcolor"))) {
                const QColor c = MiniHtmlColor(a.value(QStringLiteral("bgcolor")));
                if (c.isValid())
                    s.background = c;
            }
            bool ok = false;
            const int size = a.value(QStringLiteral("size")).toInt(&ok);
            if (ok && size > 0 && size < 200)
                s.pointSize = size;
            if (a.contains(QStringLiteral("face")))
                s.face = a.value(QStringLiteral("face"));
            fonts.push_back(s);
        } else if (name == QLatin1String("P") && !closing) {
            const QString align = Attributes(tag).value(QStringLiteral("align")).toLower();
            doc.alignSet = !align.isEmpty();
            doc.align = align == QLatin1String("center")  ? Qt::AlignHCenter
                        : align == QLatin1String("right") ? Qt::AlignRight
                                                          : Qt::AlignLeft;
        }
    }
    return doc;
}

QString EscapeMiniHtml(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

QString MiniHtmlToRichText(const QString& text) {
    const MiniHtmlDocument doc = ParseMiniHtml(text);
    QString out;
    if (doc.alignSet)
        out += QStringLiteral("<p align=\"%1\">")
                   .arg(doc.align == Qt::AlignHCenter ? QStringLiteral("center")
                        : doc.align == Qt::AlignRight ? QStringLiteral("right")
                                                      : QStringLiteral("left"));
    for (const MiniHtmlRun& r : doc.runs) {
        if (r.lineBreak)
            out += QStringLiteral("<br>");
        // Blanks are kept as written: the texts align with them.
        QString style = QStringLiteral("white-space:pre;");
        if (r.color.isValid())
            style += QStringLiteral("color:%1;").arg(r.color.name());
        if (r.background.isValid())
            style += QStringLiteral("background-color:%1;").arg(r.background.name());
        if (r.bold)
            style += QStringLiteral("font-weight:bold;");
        if (r.italic)
            style += QStringLiteral("font-style:italic;");
        if (r.underline)
            style += QStringLiteral("text-decoration:underline;");
        if (r.pointSize > 0)
            style += QStringLiteral("font-size:%1pt;").arg(r.pointSize);
        out += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, r.text.toHtmlEscaped());
    }
    if (doc.alignSet)
        out += QStringLiteral("</p>");
    return out;
}

void DrawMiniHtml(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                  const QColor& defaultColor, Qt::Alignment align) {
    MiniHtmlDocument doc = ParseMiniHtml(text);
    std::vector<Line> lines = Layout(doc, font);
    if (TotalHeight(lines) > rect.height()) {
        // Larger type than the cell holds is drawn at the cell's own size, not cut off.
        for (MiniHtmlRun& r : doc.runs)
            if (r.pointSize > font.pointSize())
                r.pointSize = 0;
        lines = Layout(doc, font);
    }
    const Qt::Alignment horizontal = doc.alignSet ? doc.align : (align & Qt::AlignHorizontal_Mask);
    painter.save();
    painter.setClipRect(rect);
    int y = rect.top() + std::max(0, (rect.height() - TotalHeight(lines)) / 2);
    for (const Line& l : lines) {
        int x = rect.left();
        if (horizontal & Qt::AlignHCenter)
            x += (rect.width() - l.width) / 2;
        else if (horizontal & Qt::AlignRight)
            x += rect.width() - l.width;
        for (const MiniHtmlRun* r : l.runs) {
            const QFont f = RunFont(font, *r);
            painter.setFont(f);
            if (r->background.isValid())
                painter.fillRect(
                    QRect(x, y, QFontMetrics(f).horizontalAdvance(r->text), l.height()),
                    r->background);
            painter.setPen(r->color.isValid() ? r->color : defaultColor);
            painter.drawText(QPoint(x, y + l.ascent), r->text);
            x += QFontMetrics(f).horizontalAdvance(r->text);
        }
        y += l.height();
    }
    painter.restore();
}

MiniHtmlDelegate::MiniHtmlDelegate(int colorRole, QObject* parent) : QStyledItemDelegate(parent) {
    roles_.textColor = colorRole;
}

MiniHtmlDelegate::MiniHtmlDelegate(const Roles& roles, bool html, QObject* parent)
    : QStyledItemDelegate(parent), roles_(roles), html_(html) {}

QStyleOptionViewItem MiniHtmlDelegate::cellOption(const QStyleOptionViewItem& option,
                                                  const QModelIndex& index, QString* text) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    if (text)
        *text = o.text;
    o.text.clear();
    if (roles_.fontStyle >= 0) {
        const int bits = index.data(roles_.fontStyle).toInt();
        if (bits & 1)
            o.font.setBold(true);
        if (bits & 2)
            o.font.setBold(false);
        if ((bits & 4) || ((bits & 8) && (o.state & QStyle::State_Selected)))
            o.font.setUnderline(true);
    }
    return o;
}

QColor MiniHtmlDelegate::textColor(const QStyleOptionViewItem& o, const QModelIndex& index) const {
    const bool selected = o.state & QStyle::State_Selected;
    QColor color = o.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    if (roles_.textColor >= 0 && !selected) {
        const QVariant c = index.data(roles_.textColor);
        if (c.isValid())
            color = QColor::fromRgb(QRgb(c.toUInt()));
    }
    return color;
}

void MiniHtmlDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QString text;
    QStyleOptionViewItem o = cellOption(option, index, &text);
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    if (roles_.background >= 0 && !(o.state & QStyle::State_Selected)) {
        const QVariant c = index.data(roles_.background);
        if (c.isValid())
            painter->fillRect(o.rect, QColor::fromRgb(QRgb(c.toUInt())));
    }
    style->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    const QColor color = textColor(o, index);
    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &o, w).adjusted(2, 0, -2, 0);
    if (html_) {
        DrawMiniHtml(*painter, r, text, o.font, color, o.displayAlignment);
    } else {
        painter->save();
        painter->setFont(o.font);
        painter->setPen(color);
        painter->drawText(r, int(o.displayAlignment | Qt::TextSingleLine),
                          QFontMetrics(o.font).elidedText(text, Qt::ElideRight, r.width()));
        painter->restore();
    }
    if (roles_.comment >= 0 && index.data(roles_.comment).isValid()) {
        const QRect c = o.rect;
        const QPoint corner[3] = {c.topRight() - QPoint(5, 0), c.topRight(),
                                  c.topRight() + QPoint(0, 5)};
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xFF, 0, 0));
        painter->drawPolygon(corner, 3);
        painter->restore();
    }
}

QSize MiniHtmlDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    if (!html_)
        return QStyledItemDelegate::sizeHint(option, index);
    const MiniHtmlDocument doc = ParseMiniHtml(o.text);
    const std::vector<Line> lines = Layout(doc, o.font);
    int width = 0;
    for (const Line& l : lines)
        width = std::max(width, l.width);
    const int height = TotalHeight(lines);
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    return {width + 8 +
                (o.features & QStyleOptionViewItem::HasDecoration ? o.decorationSize.width() : 0),
            std::max(base.height(), height + 2)};
}

bool MiniHtmlDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString hint = index.data(Qt::ToolTipRole).toString();
    if (hint.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(event->globalPos(),
                       QStringLiteral("<qt>") + MiniHtmlToRichText(hint) + QStringLiteral("</qt>"),
                       view->viewport(), option.rect);
    return true;
}

void FitHeaderCaptions(QHeaderView* header) {
    if (!header->model())
        return;
    emit header->model()->headerDataChanged(header->orientation(), 0, header->count() - 1);
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            header->resizeSection(c, std::max(header->sectionSize(c), header->sectionSizeHint(c)));
}

void SetDarkHints(QWidget* widget) {
    widget->setStyleSheet(widget->styleSheet() +
                          QStringLiteral("QToolTip { background-color: #383838; color: #ffffff; "
                                         "border: 1px solid #5a5a5a; padding: 3px; }"));
}

} // namespace kvl::ui
