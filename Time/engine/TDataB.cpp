/*
 * Fills the shared race records with the program's settings, loop assignments and automatic
 * penalty, read from the database and the registry, and turns them into texts, lists and clock
 * values for the rest of the program. Database reads go through one connection, which the caller
 * hands over or the start-up opens later, so loading must wait for it. The registry group is fixed
 * for the process and must be chosen before an object is built, since the constructor already
 * reads from it. Unreadable values mostly fall back to zero, false or a default text instead of
 * raising an error.
 */
#include "TDataB.h"

#include "Common/db/Session.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/settings/Registry.h"
#include "Common/util/Paths.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace kvltime {

namespace {

// Empty text, or text with anything besides a number, such as "12a", gives 0.
int ToInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Accepts "true" in any letter case or a nonzero whole number, so "1" and "-1" are true while
// "yes" and empty text are false.
bool ToBool(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true"))
        return true;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok && v != 0;
}

} // namespace

// Leaves db_ as an invalid connection; it becomes usable once DataBCreate has opened the session.
TDataB::TDataB(RaceRecords& records) : TDataB(records, QSqlDatabase()) {}

TDataB::TDataB(RaceRecords& records, const QSqlDatabase& db) : r_(records), db_(db) {
    const QString version = QStringLiteral(KVL_FILE_VERSION);
    const qsizetype dot = version.lastIndexOf(QLatin1Char('.'));
    versionText_ = dot < 0 ? version : version.left(dot);
    buildText_ = dot < 0 ? QString() : version.mid(dot + 1);
    logFolder_ = kvl::Paths::logDir();
    // AppendLinkLog opens its file without creating folders, so the folder has to exist
    // beforehand.
    QDir().mkpath(logFolder_);
    kvl::Registry reg(ProgramKey());
    abLogRx = reg.readBool(QStringLiteral("abLogRx"), false);
    noLogL2 = reg.readBool(QStringLiteral("noLogL2"), false);
}

// The default applies only when the row is missing: a row whose valore is NULL gives empty text,
// not def.
QString TDataB::GetSetting(const QString& key, const QString& def) const {
    QSqlQuery q(db_);
    if (!q.prepare(QStringLiteral("SELECT valore FROM imposta WHERE LOWER(campo) = LOWER(:campo)")))
        return QString();
    q.bindValue(QStringLiteral(":campo"), key);
    if (!q.exec())
        return QString();
    if (!q.next())
        return def;
    return q.value(0).toString();
}

void TDataB::LoadSettings() {
    auto& s = r_.setup;
    // Read everything first, so a failing read leaves the record as it was.
    QSqlQuery probe(db_);
    // Checks that the table can be read at all; if not, the function ends before any field is
    // written.
    if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM imposta")))
        return;
    // A missing row means language 1, but a row that holds no number falls back to the system's
    // language, 1 for Italian and 2 otherwise.
    const QString lang = GetSetting(QStringLiteral("language"), QStringLiteral("1"));
    bool ok = false;
    const int l = lang.trimmed().toInt(&ok);
    s.language = ok ? l : (kvl::SystemIsItalian() ? 1 : 2);
    // The empty default makes a missing row read as 0 here, and as false for the flags below.
    s.hideDecoder = ToInt(GetSetting(QStringLiteral("hideDecoder"), QString()));
    s.hideFC = ToInt(GetSetting(QStringLiteral("hideFC"), QString()));
    s.maxSpeedBox1 = ToInt(GetSetting(QStringLiteral("maxSpeedBox1"), QString()));
    s.maxSpeedBox2 = ToInt(GetSetting(QStringLiteral("maxSpeedBox2"), QString()));
    s.flAutoCambioE = ToBool(GetSetting(QStringLiteral("flAutoCambioE"), QString()));
    s.flDNxFondo = ToBool(GetSetting(QStringLiteral("flDNxFondo"), QString()));
    // Keys count from 1 and the array from 0, so textUser1 fills textUser[0], with "User1" as its
    // default.
    for (int i = 0; i < 4; ++i)
        s.textUser[i] = GetSetting(QStringLiteral("textUser%1").arg(i + 1),
                                   QStringLiteral("User%1").arg(i + 1));
    s.hits1 = ToInt(GetSetting(QStringLiteral("hits1"), QString()));
    s.hits2 = ToInt(GetSetting(QStringLiteral("hits2"), QString()));
    s.strength1 = ToInt(GetSetting(QStringLiteral("strength1"), QString()));
    s.strength2 = ToInt(GetSetting(QStringLiteral("strength2"), QString()));
    // These values come from the program's registry group, not from the database, so they belong
    // to this PC.
    kvl::Registry reg(ProgramKey());
    for (int i = 0; i < 14; ++i)
        s.stdista[i] = float(reg.readFloat(QStringLiteral("stdista_%1").arg(i + 1), 0));
}

// Names are trimmed, so an entry of blanks counts as unassigned in the sector count below.
void TDataB::LoadLoopAssignments() {
    auto& s = r_.setup;
    kvl::Registry reg(ProgramKey());
    for (int i = 0; i < kLoopFunctions; ++i)
        s.ant[i] = reg.readString(QStringLiteral("ant_%1").arg(i + 1)).trimmed();
    // The highest assigned intermediate decides: intermediate 2 alone gives 3 sectors, even if
    // intermediate 1 is empty. With none assigned the count is 0, not 1.
    s.sectorCount = !s.ant[kvl::lfIntermediate3].isEmpty()   ? 4
                    : !s.ant[kvl::lfIntermediate2].isEmpty() ? 3
                    : !s.ant[kvl::lfIntermediate1].isEmpty() ? 2
                                                             : 0;
}

// Only rows with tpAuto 1 are used, and they fill impena[0]; a failed query leaves that record
// untouched.
void TDataB::LoadAutoPenalty() {
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SELECT tpAuto, testo, tempo, giri FROM impena WHERE tpAuto > 0")))
        return;
    while (q.next()) {
        if (q.value(0).toInt() != 1)
            continue;
        auto& p = r_.impena[0];
        p.active = true;
        p.testo = q.value(1).toString();
        p.tempo = q.value(2).toDouble();
        p.giri = q.value(3).toInt();
    }
}

// Fills the tags in the penalty's text. An index out of range or an empty text gives an empty
// result, and a slot out of range only blanks the name and nick.
QString TDataB::BuildPenaltyText(int index, int slot) const {
    if (index < 0 || index >= int(r_.impena.size()))
        return QString();
    const TImpena& p = r_.impena[index];
    QString text = p.testo;
    if (text.isEmpty())
        return text;
    const type_pilota* e = (slot >= 0 && slot < kMaxEntries) ? &r_.gara.entries[slot] : nullptr;
    text.replace(QStringLiteral("<name>"), e ? e->nome : QString(), Qt::CaseInsensitive);
    text.replace(QStringLiteral("<nick>"), e ? e->nick : QString(), Qt::CaseInsensitive);
    // With no time set, the time tags stay in the text as they are; the lap tags below follow the
    // same rule.
    if (p.tempo != 0) {
        // The time is held as a fraction of a day, so 90 seconds is 90/86400 and becomes 0 h, 1
        // min, 30 s. Fractions of a second are dropped.
        const int64_t totalS = kvl::DaysToMs(p.tempo) / 1000;
        const int h = int(totalS / 3600), m = int(totalS / 60 % 60), sec = int(totalS % 60);
        const QString hms = QStringLiteral("%1:%2:%3")
                                .arg(h, 2, 10, QLatin1Char('0'))
                                .arg(m, 2, 10, QLatin1Char('0'))
                                .arg(sec, 2, 10, QLatin1Char('0'));
        QString number, worded;
        // A time made of one unit is written as a number padded to two places: 10 s gives "10
        // seconds" and 120 s gives " 2 minutes". Mixed times such as 90 s give "00:01:30" for both
        // tags.
        if (h == 0 && m == 0) {
            number = QStringLiteral("%1").arg(sec, 2);
            //% "seconds"
            worded = number + QLatin1Char(' ') + qtTrId("timedata.IDSss");
        } else if (h == 0 && sec == 0) {
            number = QStringLiteral("%1").arg(m, 2);
            //% "minutes"
            worded = number + QLatin1Char(' ') + qtTrId("timedata.IDSnn");
        } else if (m == 0 && sec == 0) {
            number = QStringLiteral("%1").arg(h, 2);
            //% "hours"
            worded = number + QLatin1Char(' ') + qtTrId("timedata.IDShh");
        } else {
            number = worded = hms;
        }
        text.replace(QStringLiteral("<time2>"), worded);
        text.replace(QStringLiteral("<time>"), number);
    }
    if (p.giri != 0) {
        //% "laps"
        text.replace(QStringLiteral("<laps2>"),
                     QStringLiteral("%1 %2").arg(p.giri, 2).arg(qtTrId("timedata.IDSlaps")));
        text.replace(QStringLiteral("<laps>"), QString::number(p.giri));
    }
    return text;
}

// The file is opened and closed on every call, so each line is handed over at once; if it cannot
// be opened the line is dropped silently.
void TDataB::AppendLinkLog(const QString& text) const {
    if (noLogL2)
        return;
    const QDateTime when = now();
    QFile f(
        QDir(logFolder_)
            .filePath(
                QStringLiteral("L2%1.txt").arg(when.date().toString(QStringLiteral("ddMMyyyy")))));
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    // Both values go into one arg call, so a "%1" or "%2" inside the logged text is not taken for
    // a placeholder.
    f.write(QStringLiteral("(%1) %2\n")
                .arg(when.time().toString(QStringLiteral("hh:mm:ss.zzz")), text)
                .toUtf8());
}

uint32_t TDataB::TickCount() {
    return kvl::TickCount();
}

double TDataB::TextToFloat(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok); // "." is the decimal point on the wire
    return ok && std::isfinite(v) ? v : 0.0;
}

bool TDataB::IsFlagKind(int kind) {
    return kvl::IsFlagRow(kind);
}
bool TDataB::IsLapKind(int kind) {
    return kvl::IsLapRow(kind);
}

// The position in the list equals the kind's code, 0 to 31, so entries must not be skipped or
// reordered.
QStringList TDataB::LapKindNames() {
    QStringList names;
    for (int k = 0; k < 32; ++k)
        names << kvl::LapKindName(k, kvl::LapKindList::Time);
    return names;
}

QStringList TDataB::LoopFunctionNames() {
    QStringList names;
    for (int f = 0; f < kvl::LoopFunctionCount; ++f)
        names << kvl::LoopFunctionName(f);
    return names;
}

// Pairs a label with its code, since the order is not numeric. The codes -1 and 999 lie outside
// the lap kinds and need handling of their own.
QList<QPair<QString, int>> TDataB::LapsFilter() {
    QList<QPair<QString, int>> list{{QString(), -1}};
    for (int k : {0, 1, 10, 30, 31, 20, 21, 22, 23, 24, 27, 12, 13, 14})
        list.append({kvl::LapKindName(k, kvl::LapKindList::Time), k});
    list.append({QStringLiteral("Only Flags"), 999});
    return list;
}

// Codes have gaps and 250 appears twice, as "Off" and as "blank", so take the code from the pair,
// not the row; a search by code meets "Off" first.
QList<QPair<QString, int>> TDataB::DisplayCommands() {
    static const QList<QPair<QString, int>> list{
        {QStringLiteral("Off"), 250},
        {QStringLiteral("steady green led"), 6},
        {QStringLiteral("steady yellow led"), 7},
        {QStringLiteral("steady blue led"), 8},
        {QStringLiteral("steady red led"), 9},
        {QStringLiteral("steady white led"), 10},
        {QStringLiteral("flashing green led"), 11},
        {QStringLiteral("flashing yellow led"), 12},
        {QStringLiteral("flashing blue led"), 13},
        {QStringLiteral("flashing red led"), 14},
        {QStringLiteral("flashing white led"), 15},
        {QStringLiteral("led off"), 16},
        {QStringLiteral("flag + steady green led"), 18},
        {QStringLiteral("flag + steady yellow led"), 19},
        {QStringLiteral("flag + steady blue led"), 20},
        {QStringLiteral("flag + steady red led"), 21},
        {QStringLiteral("flag + steady white led"), 22},
        {QStringLiteral("flag + flashing green led"), 23},
        {QStringLiteral("flag + flashing yellow led"), 24},
        {QStringLiteral("flag + flashing blue led"), 25},
        {QStringLiteral("flag + flashing red led"), 26},
        {QStringLiteral("flag + flashing white led"), 27},
        {QStringLiteral("double flag + steady yellow led"), 28},
        {QStringLiteral("Finish flag and led off"), 29},
        {QStringLiteral("Black flag + steady red led"), 30},
        {QStringLiteral("slippery track flag + steady red led"), 31},
        {QStringLiteral("warning flag + steady red led"), 32},
        {QStringLiteral("safety car flag + steady yellow led"), 33},
        {QStringLiteral("rain flag + steady red led"), 34},
        {QStringLiteral("STOP ! text + steady red led"), 150},
        {QStringLiteral("READY TO GO? text + flashing yellow led"), 151},
        {QStringLiteral("QUALIFY text"), 152},
        {QStringLiteral("WARM UP text + flashing yellow led"), 153},
        {QStringLiteral("RACE text"), 154},
        {QStringLiteral("GOOOO !!!! text"), 155},
        {QStringLiteral("BEST LAP ! text"), 156},
        {QStringLiteral("YOUR RECORD ! text"), 157},
        {QStringLiteral("LAST LAP text + flashing green led"), 158},
        {QStringLiteral("NEW RECORD ! text"), 159},
        {QStringLiteral("FINISH ! text"), 160},
        {QStringLiteral("PITLANE IN <pos> text + flashing white led"), 161},
        {QStringLiteral("YOU WIN !! text + flashing blue led"), 162},
        {QStringLiteral("GO TO GRID <pos> text"), 163},
        {QStringLiteral("PENALTY ! text + flashing red led"), 164},
        {QStringLiteral("blank"), 250},
    };
    return list;
}

// Gives milliseconds left for a race with a duration, and milliseconds elapsed for one without.
int64_t RaceClockRestaMs(const type_gara& g, uint32_t nowTick, bool elapsedFromFirstStart) {
    // A duration of 600000 with tkTempo 45000 leaves 555000; nowTick plays no part in this case.
    if (g.tDurata != 0)
        return int64_t(g.tDurata) - g.tkTempo;
    // Not started yet: nothing has elapsed (the start tick 0 would give the PC's uptime).
    if (g.startTick == 0)
        return 0;
    int64_t ms = kvl::TickDiff(nowTick, g.startTick);
    // Adds the gap between the first and the latest start, converted from microseconds: 90000000
    // adds 90000 ms.
    if (elapsedFromFirstStart)
        ms += (g.startUs - g.firstStartUs) / 1000;
    return ms;
}

} // namespace kvltime
