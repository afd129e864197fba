#include "MiniHtml.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace kvl::ui {

namespace {

QFont RunFont(const QFont& base, const MiniHtmlRun& run) {
    QFont f = base;
    f.setBold(run.bold || base.bold());
    f.setItalic(run.italic || base.italic());
    f.setUnderline(run.underline || base.underline());
    f.setStrikeOut(run.strikeOut || base.strikeOut());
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
        if ((bits & 16) && (o.state & QStyle::State_Selected))
            o.font.setStrikeOut(true);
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
