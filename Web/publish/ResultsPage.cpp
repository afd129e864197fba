/*
 * Fills an XML results template from the race model: labels under resultspage take header and
 * status values, and the results node gets one element for each slot in use. A template has to be
 * loaded first, since without the root the fill methods leave the document unchanged.
 * FollowRaceData takes a page through a heat, using pageState to decide when to initialise it,
 * refresh its status and end it. The header and finisherSeen stay in the page between calls, and
 * Serialize gives the finished bytes.
 */
#include "ResultsPage.h"

#include "Web/data/TDataB.h"

#include "Common/settings/Registry.h"
#include "Common/util/RaceCodes.h"

#include <QFile>
#include <QLocale>

#include <sstream>

namespace kvlweb {

namespace {

// Declaration, comments, instructions, doctype and white space are kept, so the parts of a
// template that are not filled survive the save.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_declaration |
                                  pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype |
                                  pugi::parse_ws_pcdata;
// Far above any template an installation ships; a larger file is not ours.
constexpr qint64 MaxTemplateBytes = 4 * 1024 * 1024;

const char* const FtpHeaderKeys[] = {"trackname", "tracklength", "eventname",
                                     "groupname", "runname",     "runtype"};
const char* const LocalHeaderKeys[] = {"trackname", "tracklength", "eventname", "eventid",
                                       "groupname", "runname",     "runtype"};
// The order matters: wetrace stands last so that the FTP count of 10 leaves it out and the local
// count of 11 takes it in.
const char* const StatusKeys[] = {"timeofday", "flag",         "timetogo",    "lapstogo",
                                  "racetime",  "laps",         "bestlaptime", "bestlapby",
                                  "leader",    "leadermargin", "wetrace"};
constexpr int FtpStatusCount = 10;
constexpr int LocalStatusCount = 11;

QString integer(qint64 v) {
    return QString::number(v);
}

QString lapsOrTime(double v, const char* laps) {
    return v < 1.0 ? TimeToTextMs(v) : QStringLiteral("%1 %2").arg(qint64(v)).arg(laps);
}

// Zero stands for no time and gives an empty text instead of 00.000.
QString sector(double t) {
    return t == 0 ? QString() : TimeToTextMs(t);
}

QString speed(float v) {
    // Written as a negated comparison so that NaN also gives an empty text.
    if (!(v > 0))
        return QString();
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(v), 'f', 1);
}

// Prints the whole element with its tags, so a key is found in an attribute as well as in the
// content.
QString labelText(const pugi::xml_node& label) {
    std::ostringstream out;
    label.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

// Removes all children before adding the one text node. A key that stood only in the content is
// gone after the first fill, so a label to be refilled needs its key in an attribute.
void setText(pugi::xml_node label, const QString& value) {
    while (pugi::xml_node child = label.first_child())
        label.remove_child(child);
    label.append_child(pugi::node_pcdata).set_value(value.toUtf8().constData());
}

// The order of the tests is the priority: warm-up wins over a running race, and finish wins over
// yellow and red.
QString flagText(const RaceModel& model, bool finisherSeen) {
    const TDatiGara& g = model.gara;
    if (!g.incorso && !g.inattesa)
        return QStringLiteral("Stop");
    if (g.inattesa)
        return QStringLiteral("Warm Up");
    if (finisherSeen || g.stato == kvl::lkFinishFlag)
        return QStringLiteral("Finish");
    if (g.stato == kvl::lkFcy || g.stato == kvl::lkVirtualSc)
        return QStringLiteral("Yellow");
    if (g.stato == kvl::lkRedFlag)
        return QStringLiteral("Red");
    return QStringLiteral("Green");
}

// With both gdurata and tkdurata set, the time is shown with the laps to follow until lapsontime
// is positive: 605000 ms and 3 laps give "10:05 +3". After that lapsresta decides: 2 gives "00
// +2", 1 gives "Last Lap" and 0 gives "END". Otherwise remaining laps come before remaining time.
QString timeToGo(const TDatiGara& g) {
    if (!g.incorso)
        return QStringLiteral("-");
    // Clamped before narrowing, so a huge value cannot wrap to a negative one and a negative one
    // becomes 0.
    const qint32 left =
        qint32(std::clamp<qint64>(g.tkresta, 0, std::numeric_limits<qint32>::max()));
    if (g.gdurata != 0 && g.tkdurata != 0) {
        if (g.lapsontime <= 0)
            return QStringLiteral("%1 +%2").arg(TimeToTextSec(left)).arg(g.gdurata);
        if (g.lapsresta == 1)
            return QStringLiteral("Last Lap");
        if (g.lapsresta > 1)
            return QStringLiteral("00 +%1").arg(g.lapsresta);
        return QStringLiteral("END");
    }
    if (g.lapsresta != 0)
        return QStringLiteral("%1 laps").arg(g.lapsresta);
    if (g.tkresta <= 0)
        return QStringLiteral("-");
    if (g.gdurata != 0 || g.tkdurata != 0)
        return TimeToTextSec(left);
    return QStringLiteral("-");
}

} // namespace

// pageState is 0 before the first heat, 1 while a heat is followed and 2 after its end. A page is
// set up again for a warm-up not yet followed, for a race already running at state 0, or for
// another heat. The same heat running again at state 2 keeps its page.
bool PageNeedsInit(const TDatiGara& gara, int pageState, const QString& pageKey) {
    return (gara.inattesa && !gara.incorso && pageState != 1) || (pageState == 0 && gara.incorso) ||
           gara.idbatt != pageKey;
}

// Returns true on the call that takes pageState from 1 to 2. That last status is filled but not
// passed to save, so writing it is left to the caller. A new heat that is neither waiting nor
// running goes through 1 to 2 within a single call.
bool FollowRaceData(ResultsPage& page, TDataB& dataB, RaceModel& model, int& pageState,
                    const std::function<void()>& save) {
    const TDatiGara& g = model.gara;
    if (PageNeedsInit(g, pageState, page.header.idbatt)) {
        pageState = 1;
        page.Initialise(dataB, model, QDateTime::currentDateTime());
    }
    // FillStatus is false without a root, so a template that did not load is never saved from
    // here.
    if (page.FillStatus(model, QDateTime::currentDateTime()) && (g.incorso || g.inattesa))
        save();
    if (g.incorso || g.inattesa || pageState != 1)
        return false;
    // FillResults only ever sets this flag, so it is cleared here; otherwise the next heat would
    // show Finish from its start.
    page.finisherSeen = false;
    page.FillStatus(model, QDateTime::currentDateTime());
    pageState = 2;
    return true;
}

ResultsPage::ResultsPage(PageKind kind) : kind_(kind) {}

bool ResultsPage::LoadFile(const QString& path) {
    QFile file(path);
    // The size is tested before reading, so an oversized file never gets into memory. Either
    // failure also drops the template loaded before.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxTemplateBytes) {
        doc_.reset();
        return false;
    }
    return LoadBytes(file.readAll());
}

bool ResultsPage::LoadBytes(const QByteArray& xml) {
    doc_.reset();
    declaration_ = false;
    encoding_ = pugi::encoding_utf8;
    // load_buffer copies the bytes, so the caller's array need not outlive the call.
    const pugi::xml_parse_result result =
        doc_.load_buffer(xml.constData(), size_t(xml.size()), ParseOptions);
    if (!result) {
        doc_.reset();
        return false;
    }
    // This choice is for saving only: a missing or other encoding name keeps UTF-8.
    if (const pugi::xml_node decl = doc_.first_child(); decl.type() == pugi::node_declaration) {
        declaration_ = true;
        const QString encoding = QString::fromUtf8(decl.attribute("encoding").value()).toLower();
        if (encoding == u"iso-8859-1" || encoding == u"latin1" || encoding == u"windows-1252")
            encoding_ = pugi::encoding_latin1;
    }
    return true;
}

bool ResultsPage::hasRoot() const {
    return bool(doc_.child("resultspage"));
}

// The local page has three more attributes for each result: nickname, user1 and user2. The numbers
// must be changed by hand together with FillResults.
int ResultsPage::attributeCount() const {
    return kind_ == PageKind::Local ? 52 : 49;
}

// Makes a repeated name differ from the last one by toggling a leading underscore. With the name
// "Heat 1" each time, a last name of "Heat 1" gives "_Heat 1", and after that the names differ, so
// plain "Heat 1" returns.
QString ResultsPage::UniqueRunName(const QString& name, const QString& last) {
    if (last != name)
        return name;
    return last.startsWith(QLatin1Char('_')) ? name.mid(1) : QLatin1Char('_') + name;
}

// Each label takes the first key found in it and no other. value runs only for a label that
// matches, so its side effects depend on the template.
template <typename Value>
void ResultsPage::fillLabels(const char* const* keys, int count, Value value) {
    const pugi::xml_node root = doc_.child("resultspage");
    if (!root)
        return;
    QStringList quoted;
    // The quotes are part of the search, so "laps" does not match inside "lapstogo".
    for (int i = 0; i < count; ++i)
        quoted << QLatin1Char('"') + QLatin1String(keys[i]) + QLatin1Char('"');
    for (pugi::xml_node child : root.children("label")) {
        const QString text = labelText(child);
        for (int i = 0; i < count; ++i) {
            if (text.contains(quoted[i])) {
                setText(child, value(QLatin1String(keys[i])));
                break;
            }
        }
    }
}

void ResultsPage::Initialise(TDataB& dataB, RaceModel& model, const QDateTime& now) {
    FillResults(model);
    header = ReadHeatHeader(dataB, model.gara);
    if (kind_ == PageKind::Ftp) {
        // The model is shared, so clearing these values for the FTP page also shows on a page
        // filled after it.
        model.bestLap = 0;
        model.bestLapText.clear();
        model.leaderText.clear();
    }
    FillHeader(model, now);
}

void ResultsPage::FillHeader(const RaceModel& model, const QDateTime& now) {
    const bool local = kind_ == PageKind::Local;
    const auto value = [&](QLatin1String key) -> QString {
        if (key == u"trackname")
            return header.trackName.isEmpty() ? QStringLiteral("-") : header.trackName;
        // Three decimals after dividing by 1000: a stored 412 gives 0.412.
        if (key == u"tracklength")
            return QString::asprintf("%.3f", double(header.trackLength) / 1000.0);
        if (key == u"eventname")
            return header.eventTitle;
        if (key == u"eventid")
            return header.idbatt;
        if (key == u"groupname") {
            if (local)
                return model.gara.gruppo.isEmpty() ? QStringLiteral("-") : model.gara.gruppo;
            // The FTP page gets a time stamp instead of the group: 10:00 on 5 March 2026 gives
            // "20260305 100000". Exactly at midnight only the date is given.
            const QString date = now.date().toString(QStringLiteral("yyyyMMdd"));
            return now.time() == QTime(0, 0)
                       ? date
                       : date + QLatin1Char(' ') + now.time().toString(QStringLiteral("hhmmss"));
        }
        if (key == u"runname") {
            if (local)
                return header.descriz;
            QString name = header.descriz;
            if (!header.gruppo.isEmpty())
                name = header.gruppo + QStringLiteral(" / ") + header.descriz;
            kvl::Registry settings(QStringLiteral("Web"));
            // The chosen name is saved at once for the next comparison, even after a restart.
            // Filling the FTP header twice therefore gives two different run names.
            name = UniqueRunName(name, settings.readString(QStringLiteral("lastracename"), name));
            settings.writeString(QStringLiteral("lastracename"), name);
            return name;
        }
        // runtype
        if (!local || model.gara.tipog == kvl::htQualifying)
            return QStringLiteral("Q");
        return model.gara.tipog == kvl::htFinal ? QStringLiteral("F") : QStringLiteral("P");
    };
    if (local)
        fillLabels(LocalHeaderKeys, int(std::size(LocalHeaderKeys)), value);
    else
        fillLabels(FtpHeaderKeys, int(std::size(FtpHeaderKeys)), value);
}

// The result tells only that the root exists, not that a label was changed.
bool ResultsPage::FillStatus(const RaceModel& model, const QDateTime& now) {
    if (!hasRoot())
        return false;
    const TDatiGara& g = model.gara;
    const auto value = [&](QLatin1String key) -> QString {
        if (key == u"timeofday")
            return now.time().toString(QStringLiteral("hh:mm:ss"));
        if (key == u"flag")
            return flagText(model, finisherSeen);
        if (key == u"timetogo")
            return timeToGo(g);
        if (key == u"lapstogo")
            return integer(g.lapsresta);
        if (key == u"racetime")
            return g.incorso ? DurationText(g.tktempo) : QStringLiteral("-");
        if (key == u"laps")
            return integer(g.laps);
        if (key == u"bestlaptime")
            return model.bestLap == 0 ? QString() : TimeToTextMs(model.bestLap);
        if (key == u"bestlapby")
            return model.bestLapText;
        if (key == u"leader")
            return model.leaderText;
        if (key == u"leadermargin")
            return lapsOrTime(model.leaderMargin, "laps");
        // The last key has no test of its own, so a key added to StatusKeys without a branch would
        // end up here.
        return g.wetrace ? QStringLiteral("y") : QStringLiteral("n"); // wetrace
    };
    fillLabels(StatusKeys, kind_ == PageKind::Local ? LocalStatusCount : FtpStatusCount, value);
    return true;
}

void ResultsPage::FillResults(const RaceModel& model) {
    pugi::xml_node results = doc_.child("resultspage").child("results");
    if (!results)
        return;
    const bool running = model.gara.incorso;
    // Looks for a finisher only while the race runs, and stops looking once one was seen. Without
    // a results node this point is not reached and the flag stays as it was.
    for (int i = 0; i < RaceModel::SlotCount && !finisherSeen; ++i) {
        if (!running)
            break;
        if (model.slot(i).fi)
            finisherSeen = true;
    }
    // Only result elements are removed; other children of the node stay.
    while (pugi::xml_node old = results.child("result"))
        results.remove_child(old);
    const bool local = kind_ == PageKind::Local;
    // The elements come in slot order, not by place; the place is in the position attribute.
    for (int i = 0; i < RaceModel::SlotCount; ++i) {
        const s_piloti& s = model.slot(i);
        if (!s.inUse())
            continue;
        pugi::xml_node r = results.append_child("result");
        const auto set = [&r](const char* name, const QString& v) {
            r.append_attribute(name).set_value(v.toUtf8().constData());
        };
        // Fields without data are still written as empty attributes, so the results of one page
        // kind all carry the same set.
        const QString none;
        set("regnumber", integer(s.id));
        set("transponder", integer(s.tr1));
        set("fullname", model.DisplayName(i));
        set("lastname", none);
        set("firstname", none);
        if (local)
            set("nickname", s.nk);
        set("lasttime", TimeToTextMs(s.tl));
        set("totaltime", TimeToTextMs(s.tt));
        set("besttime", TimeToTextMs(s.tm));
        set("secondbesttime", none);
        set("bestinlap", integer(s.nm));
        set("position", integer(s.ps));
        set("laps", integer(s.gt));
        set("no", s.ng);
        set("class", s.classe);
        set("difference", lapsOrTime(s.tg, "lp"));
        set("gap", lapsOrTime(s.tr, "lp"));
        set("section0", sector(s.t1));
        set("section1", sector(s.t2));
        set("section2", sector(s.t3));
        set("section3", sector(s.t4));
        set("lastspeed", speed(s.s1));
        set("bestspeed", speed(s.vl));
        set("additional1", s.naz);
        set("additional2", s.mezzo);
        set("additional3", s.gruppo);
        set("additional4", s.categ);
        set("additional5", s.club);
        set("additional6", s.team);
        set("additional7", none);
        set("additional8", none);
        if (local) {
            set("user1", s.usr1);
            set("user2", s.usr2);
        }
        for (const char* name : {"bestsection0", "bestsection1", "bestsection2", "bestsection3",
                                 "bestsection4", "section4"})
            set(name, none);
        set("lasttimeline", QStringLiteral("Start/Finish"));
        for (const char* name :
             {"lasttimeofday", "sincepit", "lastpitlap", "nopitstops", "secondbestinlap",
              "secondbestspeed", "averagespeed", "averagetime", "secondlasttime", "thirdlasttime",
              "positioninclass", "marker"})
            set(name, none);
    }
}

QByteArray ResultsPage::Serialize() const {
    // An empty document gives no bytes, so a caller can tell it from a page.
    if (!doc_.first_child())
        return QByteArray();
    std::ostringstream out;
    unsigned flags = pugi::format_raw;
    // Without this flag pugixml would add a declaration that the template did not have.
    if (!declaration_)
        flags |= pugi::format_no_declaration;
    // With Latin-1 as the encoding, characters beyond its range are written as question marks.
    doc_.save(out, "", flags, encoding_);
    return QByteArray::fromStdString(out.str());
}

} // namespace kvlweb
