/*
 * Reads the text bodies of race commands into typed values and builds the link status texts. The
 * readers share one path: ReadBodyTags splits the lines into keys and values, then each reader
 * picks its own key and converts the values with the small number helpers. Tags that do not fit
 * are mostly passed over rather than reported, so callers must look for an empty result.
 */
#include "RaceCommandBodies.h"

#include "Time/engine/TDataB.h"

#include "Common/util/TextUtil.h"

namespace kvltime {

namespace {

// Text that is not a whole number, or does not fit an int, gives def; "12 " gives 12, "1.5" gives
// def.
int Number(const QString& text, int def = 0) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : def;
}

// "True", "1" and "-1" are true; other words, such as "yes", are false because Number makes them
// 0.
bool Boolean(const QString& text) {
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("true") || Number(t) != 0;
}

// "1a", "0x1a", "" -> 0x1a, 0x1a, 0.
int HexId(QString text) {
    text = text.trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    // The result is a signed int, so an id above 7fffffff does not fit and becomes 0, the same as
    // no id.
    const int v = text.toInt(&ok, 16);
    return ok ? v : 0;
}

} // namespace

QList<BodyTag> ReadBodyTags(const QStringList& body) {
    QList<BodyTag> tags;
    // The line is a copy because ParseCommandTag takes it as a variable it can change; it is
    // called until it no longer returns 1, so one line can hold several tags.
    for (QString line : body) {
        QString key;
        QStringList values;
        while (kvl::ParseCommandTag(line, key, values) == 1)
            tags.append({key.trimmed().toLower(), values});
    }
    return tags;
}

QList<int> ManualPassingTransponders(const QStringList& body) {
    QList<int> out;
    for (const BodyTag& t : ReadBodyTags(body)) {
        if (t.key != QLatin1String("transp"))
            continue;
        // The default of -1 tells missing or unreadable text from transponder 0, which is
        // accepted.
        const int transp = Number(t.values.value(0), -1);
        if (transp >= 0)
            out.append(transp);
    }
    return out;
}

QString LastRaceId(const QStringList& body) {
    QString id;
    for (const BodyTag& t : ReadBodyTags(body))
        if (t.key == QLatin1String("idbatt"))
            id = t.values.value(0).trimmed();
    // A later tag replaces an earlier one, even with an empty id.
    return id;
}

std::optional<int> WarmupSeconds(const QStringList& body) {
    std::optional<int> seconds;
    for (const BodyTag& t : ReadBodyTags(body))
        if (t.key == QLatin1String("twup"))
            seconds = Number(t.values.value(0), 1);
    return seconds;
}

std::optional<DurationChange> DurationOf(const QStringList& body) {
    std::optional<DurationChange> out;
    for (const BodyTag& t : ReadBodyTags(body))
        if (t.key == QLatin1String("durata") && t.values.size() >= 2)
            out = DurationChange{Number(t.values[0]), Number(t.values[1])};
    return out;
}

std::optional<MinimumChange> MinimumOf(const QStringList& body) {
    std::optional<MinimumChange> out;
    for (const BodyTag& t : ReadBodyTags(body))
        if (t.key == QLatin1String("minimo") && t.values.size() >= 2)
            out = MinimumChange{TDataB::TextToFloat(t.values[0]), Boolean(t.values[1])};
    return out;
}

QList<int> ForwardedCompetitors(const QStringList& body) {
    QList<int> out;
    for (const BodyTag& t : ReadBodyTags(body)) {
        if (t.key != QLatin1String("idnome") || t.values.isEmpty())
            continue;
        const int id = Number(t.values[0]);
        if (id > 0)
            out.append(id);
    }
    return out;
}

// The first value is the race; the others are told apart by a capital first letter and may come in
// any order. "T1a" sets teamId 26 and "P0x2b" sets memberId 43. The name may be missing, the three
// ids may not.
QList<TeamDriverChange> TeamDriverChanges(const QStringList& body) {
    QList<TeamDriverChange> out;
    for (const BodyTag& t : ReadBodyTags(body)) {
        if (t.key != QLatin1String("idbatt") || t.values.isEmpty())
            continue;
        TeamDriverChange c;
        c.raceId = t.values[0].trimmed();
        for (qsizetype i = 1; i < t.values.size(); ++i) {
            const QString v = t.values[i].trimmed();
            if (v.startsWith(QLatin1Char('T')))
                c.teamId = HexId(v.mid(1));
            else if (v.startsWith(QLatin1Char('P')))
                c.memberId = HexId(v.mid(1));
            else if (v.startsWith(QLatin1Char('N')))
                c.memberName = v.mid(1);
        }
        if (!c.raceId.isEmpty() && c.teamId != 0 && c.memberId != 0)
            out.append(c);
    }
    return out;
}

QList<std::array<int, 6>> DisplaySettingsCommands(const QStringList& body) {
    QList<std::array<int, 6>> out;
    for (const BodyTag& t : ReadBodyTags(body)) {
        // A tag of any key with fewer than six values ends the reading; the commands found before
        // it are still returned.
        if (t.values.size() < 6)
            break;
        if (t.key != QLatin1String("8"))
            continue;
        std::array<int, 6> v{};
        for (int i = 0; i < 6; ++i)
            v[i] = Number(t.values[i]);
        out.append(v);
    }
    return out;
}

QString LinkStatusText(bool timeLinkUp, int clients, bool loop2LinkUp) {
    const QString link =
        timeLinkUp ? QStringLiteral("<FONT color=\"clLime\"><B>TIME</B></FONT>") : QString();
    QString count;
    // The L2 mark appears only along with a client count, so without clients loop2LinkUp has no
    // effect here.
    if (clients >= 1) {
        count = QStringLiteral("Nw: %1").arg(clients);
        if (loop2LinkUp)
            count += QStringLiteral("<FONT color=\"clLime\"><B>  L2</B></FONT>");
    }
    // Both texts go in with one arg call, so a percent sign inside the first is not taken for a
    // place marker.
    return QStringLiteral("%1  %2").arg(link, count);
}

QString Loop2LinkStatusText(int clients) {
    return QStringLiteral("  Nw: %1<FONT color=\"clLime\"><B>  L2</B></FONT>").arg(clients);
}

} // namespace kvltime
