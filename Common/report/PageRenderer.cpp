#include "PageRenderer.h"

#include "ReportFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <map>

namespace kvl::report {

void RenderPage(QPainter& painter, const PreparedReport& doc, const PreparedPage& page,
                double dotsPerInch) {
    painter.save();
    // Drawn in hundredths of a millimetre, the unit the fonts are measured in.
    painter.scale(dotsPerInch / 2540.0, dotsPerInch / 2540.0);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    std::map<int, std::pair<QFont, double>> fonts; // style: font and ascent
    const auto rect = [](const QRect& r) {
        return QRectF(r.x() * 10.0, r.y() * 10.0, r.width() * 10.0, r.height() * 10.0);
    };
    for (const PreparedItem& i : page.items) {
        switch (i.kind) {
        case PreparedItem::Text: {
            auto f = fonts.find(i.style);
            if (f == fonts.end()) {
                const QFont font = ReportFont(doc.style(i.style));
                f = fonts.emplace(i.style, std::make_pair(font, QFontMetricsF(font).ascent()))
                        .first;
            }
            if (qAlpha(i.fill) != 0)
                painter.fillRect(rect(i.box), QColor::fromRgba(i.fill));
            painter.setFont(f->second.first);
            painter.setPen(QColor::fromRgba(i.color));
            painter.drawText(QPointF(i.box.x() * 10.0, i.box.y() * 10.0 + f->second.second),
                             i.text);
            break;
        }
        case PreparedItem::Picture:
            if (i.picture >= 0)
                painter.drawImage(rect(i.box), doc.picture(i.picture));
            break;
        case PreparedItem::BarCode: {
            int modules = 20; // quiet zones of ten modules each side
            for (const char w : i.bars)
                modules += w;
            const double module = i.box.width() * 10.0 / modules;
            double x = i.box.x() * 10.0 + 10 * module;
            bool bar = true;
            painter.setRenderHint(QPainter::Antialiasing, false);
            for (const char w : i.bars) {
                if (bar)
                    painter.fillRect(QRectF(x, i.box.y() * 10.0, w * module, i.box.height() * 10.0),
                                     Qt::black);
                x += w * module;
                bar = !bar;
            }
            painter.setRenderHint(QPainter::Antialiasing, true);
            break;
        }
        case PreparedItem::Line: {
            QPen pen(QColor::fromRgba(i.color), std::max(1, i.lineWidth) * 10.0);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(
                QPointF(i.box.x() * 10.0, i.box.y() * 10.0),
                QPointF((i.box.x() + i.box.width()) * 10.0, (i.box.y() + i.box.height()) * 10.0));
            break;
        }
        case PreparedItem::Rect:
            if (qAlpha(i.fill) != 0)
                painter.fillRect(rect(i.box), QColor::fromRgba(i.fill));
            if (qAlpha(i.color) != 0 && i.lineWidth > 0) {
                painter.setPen(QPen(QColor::fromRgba(i.color), i.lineWidth * 10.0));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect(i.box));
            }
            break;
        }
    }
    painter.restore();
}

} // namespace kvl::report
