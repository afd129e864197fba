/*
 * Turns the race header and the operators' messages into the finished strings and visibility flags
 * of the board. ComposeTitlePanel fills the title panel and leaves the choice between time, laps
 * and end texts to remainingText. ScrollMessage and ImmediateMessageLines cut a message into
 * lines, the first for the strip, the second for the dialog. Everything works from its arguments
 * alone and keeps no state between calls.
 */
#include "BoardTexts.h"

#include "Common/util/TextUtil.h"

#include <QRegularExpression>

#include <algorithm>

namespace kvlnet {

namespace {

const QString CentreTag = QStringLiteral("<IND x=\"0\">");

QString timeText(qint64 ms) {
    // Clamped before narrowing to 32 bits: beyond about 24.8 days the value stays at the limit
    // instead of wrapping to the other sign.
    const qint64 bounded = std::clamp<qint64>(ms, -2147483647, 2147483647);
    return kvl::MsToText(qint32(bounded), 1, false, true);
}

QString lapsText(const QString& format, int laps) {
    return QString(format).replace(QStringLiteral("%d"), QString::number(laps));
}

QString remainingText(const type_gara& g, const TitleTexts& t) {
    const bool both = g.gdurata != 0 && g.tkdurata != 0;
    if (!g.incorso)
        return QStringLiteral("-");
    if (both) {
        // With both limits set, the time runs first and gdurata is only appended, as "+3" for 3
        // laps. Once lapsontime reaches 1, the laps still to go are shown instead.
        if (g.lapsontime < 1)
            return QStringLiteral("%1+%2").arg(timeText(g.tkresta)).arg(g.gdurata);
        if (g.lapsresta <= 0)
            return t.end;
        if (g.lapsresta == 1)
            return t.lastLap;
        return QStringLiteral("00 +%1").arg(g.lapsresta);
    }
    // With one limit or none, a positive lap count wins over the time.
    if (g.lapsresta >= 2)
        return lapsText(t.laps, g.lapsresta);
    if (g.lapsresta == 1)
        return t.lastLap;
    if (g.gdurata == 0 && g.tkdurata == 0)
        return timeText(g.tkresta);
    // A lap race gets here only with lapsresta at 0 or below, so it is over; a timed race is over
    // when tkresta runs out.
    if (g.gdurata != 0 || g.tkresta <= 0)
        return t.end;
    return timeText(g.tkresta);
}

} // namespace

QString StartupRaceName() {
    return QStringLiteral("-");
}

TitlePanel ComposeTitlePanel(const type_gara& g, const TitleTexts& t) {
    TitlePanel p;
    p.raceName = g.gruppo.isEmpty() ? g.descriz : g.gruppo + QStringLiteral(" / ") + g.descriz;
    p.warmup = g.stato == StatoWarmup;
    QString text;
    if (p.warmup) {
        p.restaCaption = t.txtWup;
        // A negative countdown shows as 00:00. 125 s give "02:05"; the minutes wrap at 60, so 3600
        // s also show 00:00.
        const int s = std::max(0, g.restaWup);
        text = QStringLiteral("%1:%2")
                   .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(s % 60, 2, 10, QLatin1Char('0'));
    } else {
        // Same test as in remainingText: without a lap or time limit tkresta is shown as elapsed
        // time, so the caption must change with it.
        p.restaCaption = g.gdurata != 0 || g.tkdurata != 0 ? t.toRun : t.elapsed;
        text = remainingText(g, t);
    }
    p.wetRace = g.wetrace;
    p.restaText = QStringLiteral("<SHAD>") + text + QStringLiteral("</SHAD>");
    switch (g.stato) {
    case 21:
        p.flagPicture = QStringLiteral("Bverde.png");
        break;
    case 22:
        p.flagText = QStringLiteral(" FCY ");
        break;
    case 25:
        p.flagText = QStringLiteral(" VSC ");
        break;
    case 26:
        p.flagText = QStringLiteral(" SC ");
        break;
    case 27:
        p.flagPicture = QStringLiteral("Bfine.png");
        break;
    case 23:
    case 24:
        p.flagPicture = QStringLiteral("Brossa.png");
        break;
    default:
        break;
    }
    if (!p.flagText.isEmpty())
        p.flagPicture.clear();
    // At most one of the two flags is true, and neither while incorso is 0. A state without a case
    // above leaves flagPicture empty, so check the name as well as the flag.
    p.flagPictureVisible = g.incorso != 0 && p.flagText.isEmpty();
    p.flagTextVisible = g.incorso != 0 && !p.flagText.isEmpty();
    return p;
}

QString ClockText(int msOfDay) {
    // Negative times count as midnight; 3725000 ms give 01:02:05.
    const int s = std::max(0, msOfDay) / 1000;
    return QStringLiteral("<SHAD>%1:%2:%3</SHAD>")
        .arg(s / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

StripState ScrollMessage(int msgScorri, int veloce, const QString& testo) {
    StripState st;
    // The default state is a hidden strip. Empty text hides it only for msgScorri 2; other
    // non-zero values show one empty line.
    if (msgScorri == 0 || (testo.isEmpty() && msgScorri == 2))
        return st;
    // "\r\n" stands first in the pattern so that the pair counts as one break, not two.
    st.lines = testo.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A closing break leaves an empty last entry, which is dropped; blank lines before it stay.
    if (testo.endsWith(u'\n') || testo.endsWith(u'\r'))
        st.lines.removeLast();
    st.visible = true;
    st.scroll = true;
    st.fontSize = st.lines.size() < 2 ? 32 : 20;
    // Higher veloce means fewer steps: 0 gives 8000, 50 gives 5000, 100 gives 2000.
    st.steps = 8000 - veloce * 6000 / 100;
    return st;
}

QStringList ImmediateMessageLines(const QString& testo, int maxWidth,
                                  const std::function<int(const QString&)>& measure) {
    QStringList lines = testo.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (QString& line : lines) {
        const qsizetype at = line.indexOf(CentreTag);
        if (at < 0) {
            line.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
            continue;
        }
        // Measured without the tag, so that the markup adds nothing to the width.
        QString bare = line;
        bare.remove(at, CentreTag.size());
        const int width = measure ? measure(bare) : 0;
        // A 400 wide text in 1000 gets an indent of 300. Without a measure function the width is 0
        // and the line starts at the middle.
        const int indent = (maxWidth - width) / 2;
        line.replace(at, CentreTag.size(), QStringLiteral("<IND x=\"%1\">").arg(indent));
    }
    return lines;
}

double BoardScale(QSize window) {
    // The smaller ratio wins so that a 1280 x 720 layout fits both ways: 1920 x 1200 gives 1.5,
    // not 1.67.
    return std::min(window.height() / 720.0, window.width() / 1280.0);
}

QSize MessageDialogSize(QSize window) {
    return {window.width() * 80 / 100, window.height() * 70 / 100};
}

} // namespace kvlnet
