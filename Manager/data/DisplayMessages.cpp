/*
 * Turns message lines and slider positions into what the relay connection takes, and gives its
 * histories the form the page lists and copies. The free functions build texts and labels without
 * touching any state. The class puts their results together into one call on net_, a reference
 * that must outlive it. A clear goes the same way as a send, but with empty text.
 */
#include "DisplayMessages.h"

#include "Manager/net/TDataNet.h"

#include <algorithm>
#include <cmath>

namespace kvlmanager {

namespace {

void replaceFirst(QString& line, const QString& what, const QString& with) {
    const qsizetype at = line.indexOf(what);
    if (at >= 0)
        line.replace(at, what.size(), with);
}

} // namespace

// The fraction is cut, not rounded: 37.9 is sent as 37.
int WholePosition(double position) {
    return int(std::trunc(position));
}

QString SpeedLabel(double position) {
    return QStringLiteral("%1%").arg(WholePosition(position));
}

QString DurationLabel(double position) {
    if (position == 0)
        //% "Fixed"
        return qtTrId("tools.fixed");
    return QStringLiteral("%1 Sec").arg(std::llround(position));
}

QString CentringTag() {
    return QStringLiteral("<IND x=\"0\">");
}

QString MessageText(const QStringList& lines, bool centred) {
    if (!centred)
        return lines.join(u'\n');
    QStringList tagged;
    for (const QString& line : lines)
        tagged << CentringTag() + line;
    return tagged.join(u'\n');
}

// The three marks are replaced from left to right, and each replacement closes or opens what the
// one before it left: "-----10:15  (Box)" has its dashes and time in yellow up to the two spaces,
// then "(Box)" in lime.
QStringList ColourHistory(const QStringList& lines) {
    QStringList out;
    out.reserve(lines.size());
    for (QString line : lines) {
        replaceFirst(line, QStringLiteral("-----"),
                     QStringLiteral("<FONT color=\"clYellow\">-----"));
        replaceFirst(line, QStringLiteral("  ("),
                     QStringLiteral("</FONT><FONT color=\"clLime\">  ("));
        replaceFirst(line, QStringLiteral(")"), QStringLiteral(")</FONT>"));
        out << line;
    }
    return out;
}

QString HistoryCopyText(const QStringList& lines, QList<int> selected) {
    std::sort(selected.begin(), selected.end());
    QString text;
    for (int row : selected)
        if (row >= 0 && row < lines.size() - 1)
            text += lines[row] + QStringLiteral("\r\n");
    return text;
}

void DisplayMessages::SendScroll(const QStringList& lines, double speedPosition) {
    net_.SendScrollMessage(MessageText(lines), WholePosition(speedPosition));
}

void DisplayMessages::ClearScroll(double speedPosition) {
    net_.SendScrollMessage(QString(), WholePosition(speedPosition));
}

void DisplayMessages::SendShow(const QString& title, const QStringList& lines, bool centred,
                               double durationPosition) {
    net_.SendShowMessage(MessageText(lines, centred), title, WholePosition(durationPosition));
}

void DisplayMessages::ClearShow(double durationPosition) {
    net_.SendShowMessage(QString(), QString(), WholePosition(durationPosition));
}

} // namespace kvlmanager
