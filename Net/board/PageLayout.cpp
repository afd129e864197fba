/*
 * Turns box sizes, page starts and driver slots into what the picture, lines and pit pages draw.
 * LayoutPanels stretches a base size into a matrix; the fitting functions take finished rectangles
 * and decide how many entries a page holds and which of them have a driver. Texts, marks and bars
 * are worked out from one slot at a time, with the current tick passed in, so no result depends on
 * an earlier call.
 */
#include "PageLayout.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace kvlnet {

QSize PanelBaseSize(int screenWidth, const QString& gridGaraImgSize) {
    static const QRegularExpression twoNumbers(
        QStringLiteral(R"(^\s*([+-]?\d{1,9})\s+([+-]?\d{1,9}))"));
    // Nine digits at most keep toInt in range, and text after the second number is ignored. "1200
    // 300" matches but fails the range test, so the screen's width decides.
    const QRegularExpressionMatch m = twoNumbers.match(gridGaraImgSize);
    if (m.hasMatch()) {
        const int w = m.captured(1).toInt();
        const int h = m.captured(2).toInt();
        if (w >= 240 && w < 1100 && h >= 180 && h < 1000)
            return {w, h};
    }
    if (screenWidth > 1899)
        return {480, 360};
    if (screenWidth > 1599)
        return {368, 276};
    return {312, 234};
}

PanelMatrix LayoutPanels(QSize box, QSize base) {
    PanelMatrix m;
    const int bw = std::max(1, base.width());
    const int bh = std::max(1, base.height());
    m.columns = std::max(1, box.width() / bw);
    m.rows = std::max(1, box.height() / bh);
    // A 1920x1000 box with a 480x360 base gives 4 columns and 2 rows of 480x500. In a box narrower
    // than the base the spare room is negative, which shrinks the single column to the box.
    m.panel = QSize(bw + (box.width() - m.columns * bw) / m.columns,
                    bh + (box.height() - m.rows * bh) / m.rows);
    return m;
}

namespace {

template <typename Fits>
PageFit fit(const std::vector<QRect>& rects, int slotsInUse, int pageStart, Fits fits) {
    PageFit f;
    f.shown.assign(rects.size(), false);
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRect& r = rects[i];
        if (fits(int(i), r)) {
            ++f.count;
            // With pageStart 8 and 10 slots in use, the first two entries are shown; the third
            // would need 11, so it counts as room on the page but stays hidden.
            f.shown[i] = slotsInUse >= pageStart + f.count;
        } else if (r.top() > 0) {
            break; // this one and every one after it stay hidden
        }
    }
    return f;
}

} // namespace

PageFit FitPanels(const std::vector<QRect>& rects, int clientHeight, int slotsInUse,
                  int pageStart) {
    return fit(rects, slotsInUse, pageStart, [clientHeight](int, const QRect& r) {
        return r.top() >= 0 && r.top() + r.height() <= clientHeight;
    });
}

PageFit FitRows(const std::vector<QRect>& rects, int clientHeight, int slotsInUse, int pageStart,
                int limit) {
    return fit(rects, slotsInUse, pageStart, [clientHeight, limit](int i, const QRect& r) {
        return r.top() >= 0 && r.top() + r.height() + 2 < clientHeight && (limit == 0 || i < limit);
    });
}

int DriverAtPosition(const type_gara& g, int position) {
    for (int i = 0; i < SlotCount; ++i) {
        const type_pilota& s = g.piloti[size_t(i)];
        if (s.ps == position && s.inUse())
            return i;
    }
    return -1;
}

QString PanelTotalText(const QString& laps, const QString& total) {
    if (laps.isEmpty() || total.toLower() == u"start")
        return laps.trimmed() + total;
    return laps.trimmed() + QStringLiteral("#  ") + total;
}

QString PanelGapText(const QString& gap, const QString& relative) {
    QString text = gap;
    if (gap.toLower() != u"lead")
        text += QStringLiteral(" / ") + relative;
    return text == u" / " ? QString() : text;
}

StateMark LineStateMark(const type_pilota& s) {
    StateMark m;
    if (s.pit == 1 || s.pit == 3) {
        m = {StatePitIn, QStringLiteral("PI"), ColourYellow};
    } else if (s.pit == 2) {
        m = {StatePitOut, QStringLiteral("PO"), ColourYellow};
    } else if (s.ps != 0 && s.PositionDelta != 0) {
        m.text = QString::number(std::abs(qint64(s.PositionDelta)));
        // The delta is new minus previous position: from 5th to 3rd is -2, shown as a green "2".
        if (s.PositionDelta < 0)
            m = {StateGained, m.text, ColourGreen};
        else
            m = {StateLost, m.text, ColourRed};
    }
    return m;
}

PitTimeColours PanelPitTimeColours(const type_pilota& s) {
    if (s.PitIn == 0 || s.PitOut != 0)
        return {ColourWhite, ColourBlack};
    return {ColourRed, ColourMaroon};
}

// Rounds halves away from zero. The negated range test also catches NaN, which must not reach the
// integer cast.
qint64 WholeMs(double dayFraction) {
    const double ms = dayFraction * 86400000.0;
    // Far outside any lap: nothing to show.
    if (!(ms > -1e15 && ms < 1e15))
        return 0;
    return qint64(ms + (ms < 0 ? -0.5 : 0.5));
}

PanelBar PanelBarState(const type_pilota& s, quint32 now) {
    PanelBar b;
    b.maximum = std::max<qint64>(0, WholeMs(s.tm));
    if (s.gt > 0 && s.LapTick != 0) {
        // Unsigned subtraction survives the wrap of the clock: LapTick 4294967000 and now 704 give
        // 1000 ms.
        const qint64 elapsed = qint64(quint32(now - s.LapTick));
        b.position = std::clamp<qint64>(b.maximum - elapsed, 0, b.maximum);
    }
    return b;
}

int LineBarWidth(const type_pilota& s, int nameRight, quint32 now) {
    const qint64 tm = WholeMs(s.tm);
    qint64 c = 0;
    if (tm >= 1 && s.LapTick != 0) {
        const qint64 elapsed = qint64(quint32(now - s.LapTick));
        // The elapsed share of the width: nameRight 300, a best lap of 60000 ms and 15000 ms gone
        // give 75, leaving a bar of 225.
        c = qint64(nameRight) * elapsed / tm;
    }
    if (s.gt > 0 && c > 0 && c < nameRight)
        return int(nameRight - c);
    return 0;
}

} // namespace kvlnet
