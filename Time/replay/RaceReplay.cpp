/*
 * Replays a race without a decoder: it fills the database with competitors and a heat, then feeds
 * flags and passings, from calls or from a text script, through the same intake and engine that
 * keep the race. A heat must be prepared, then loaded, which also arms it, before flags and
 * passings have a race to act on. Passings can be grouped into database batches; a failed commit
 * is remembered and reported by the next flush, so a script run must end with one. Two text
 * reports then show the stored rows and the standings.
 */
#include "RaceReplay.h"

#include "Time/engine/RaceLoad.h"

#include "Decoders/DecoderType.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <QUuid>
#include <QVariant>

#include <algorithm>

namespace kvltime {

using namespace kvl;

namespace {

// Shared by both reports, so that their times are written alike.
QString Time(double days) {
    return TimeToText(days, 0, false, TimeTextVariant::Timing);
}

} // namespace

// The order matters: the data block works on the records, the engine on both, and the intake on
// the engine, so each needs the ones before it to exist.
RaceReplay::RaceReplay(const QSqlDatabase& db)
    : db_(db), records_(std::make_unique<RaceRecords>()),
      dataB_(std::make_unique<TDataB>(*records_, db)),
      engine_(std::make_unique<TDM_gara>(*records_, db, dataB_.get())),
      intake_(std::make_unique<PassingIntake>(*engine_)) {}

RaceReplay::~RaceReplay() = default;

// Stores a driver or a team and returns its new database id, which is what a heat's competitor
// list is made of. The race number is padded on the left to four characters, so "7" is stored as
// three spaces and a 7.
int RaceReplay::AddCompetitor(const QString& cognome, const QString& nome, const QString& numGara,
                              const QList<int>& transponders, bool flTeam, const QString& team) {
    kvl::Exec(db_,
              QStringLiteral("INSERT INTO nomi (cognome, nome, numGara, flTeam, team) "
                             "VALUES (:c, :n, :g, :t, :team)"),
              {{QStringLiteral("c"), cognome},
               {QStringLiteral("n"), nome},
               {QStringLiteral("g"), numGara.rightJustified(4, QLatin1Char(' '))},
               {QStringLiteral("t"), flTeam ? 1 : 0},
               {QStringLiteral("team"), team}});
    // The id is read straight after the insert, before the transponder rows are written, as these
    // need it. The transponders are numbered from 1 in the order given.
    const int id = int(kvl::LastIdentity(db_));
    int prog = 1;
    for (int t : transponders)
        kvl::Exec(
            db_,
            QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (:i, :t, :p)"),
            {{QStringLiteral("i"), id}, {QStringLiteral("t"), t}, {QStringLiteral("p"), prog++}});
    return id;
}

// Writes the heat and its entry list and returns the heat's id, a new braced upper-case UUID.
// Nothing is loaded yet. The durations and lap limits come in as milliseconds and are stored as
// days: 600000 ms becomes 600 / 86400.
QString RaceReplay::PrepareHeat(const HeatParams& s, const QList<int>& competitors) {
    const QString id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    kvl::Exec(
        db_,
        QStringLiteral("INSERT INTO batt (idBatt, descriz, tipoG, opzioni, gDurata, tDurata, "
                       "tDurataDrv, tMinimo, tMin, tMax, nMedia) VALUES (:id, :d, :tg, :o, :gd, "
                       ":td, :tdd, :tmi, :tmn, :tmx, :nm)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("d"), s.descriz},
         {QStringLiteral("tg"), s.tipoG},
         {QStringLiteral("o"), EncodeHeatOptions(s.opzioni)},
         {QStringLiteral("gd"), s.gDurata},
         {QStringLiteral("td"), MsToDays(s.tDurataMs)},
         {QStringLiteral("tdd"), MsToDays(s.tDurataDrvMs)},
         {QStringLiteral("tmi"), MsToDays(s.tMinimoMs)},
         {QStringLiteral("tmn"), MsToDays(s.tMinMs)},
         {QStringLiteral("tmx"), MsToDays(s.tMaxMs)},
         {QStringLiteral("nm"), s.nMedia}});
    // The entry number follows the order of the list, starting at 1, so the caller's order sets
    // the line-up.
    int n = 1;
    for (int c : competitors)
        kvl::Exec(
            db_,
            QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES (:b, :i, :n)"),
            {{QStringLiteral("b"), id}, {QStringLiteral("i"), c}, {QStringLiteral("n"), n++}});
    return id;
}

// Settings and loop assignments are read before the race state, and arming comes last, on a loaded
// heat. If the state cannot be loaded, the result is false and the race is not armed.
bool RaceReplay::Load(const QString& idBatt, int64_t armUs) {
    dataB_->LoadSettings();
    dataB_->LoadLoopAssignments();
    if (!LoadRaceState(*engine_, idBatt))
        return false;
    engine_->ArmRace(false, armUs);
    return true;
}

// Applies a flag at decoder time us and tells whether it was accepted. With no heat loaded, or in
// a state where the flag has no meaning, it returns false and writes no row.
bool RaceReplay::Flag(int kind, int64_t us) {
    auto& g = records_->gara;
    if (g.idBatt.isEmpty())
        return false;
    // Leaving a red-flag pause: the time spent in it does not count as race time.
    const auto leavePause = [&] {
        // For example, a pause from 10000000 to 25000000 microseconds adds 15000 ms. Clearing
        // redPause first means that a second flag cannot add the same pause again.
        if (g.redPause) {
            g.redPause = false;
            g.pausedMs += int32_t((us - pauseUs_) / 1000);
        }
    };
    if (kind == lkGreenFlag) {
        // Green is the one flag an armed race takes, since it is what starts it. Once the finish
        // flag is the current one, green is refused.
        if (!(g.inCorso || g.fineGara || g.inAttesa) || g.currentFlag == lkFinishFlag)
            return false;
        // An armed race starts at the time of the flag itself; the flag row is written after that,
        // into a race already running. For a race already under way, green only ends a pause and
        // adds its row.
        if (g.inAttesa)
            engine_->StartRace(false, us);
        leavePause();
        engine_->AddFlagRow(lkGreenFlag, us);
        return true;
    }
    if (!(g.inCorso || g.fineGara))
        return false;
    if (kind == lkRedFlagPause) {
        // Only a running race with a time limit has a clock to hold. A repeated pause flag leaves
        // the first pause's start time in place, so the whole stop is counted; its row is written
        // all the same.
        if (!g.redPause && g.inCorso && g.tDurata > 0) {
            g.redPause = true;
            pauseUs_ = us;
        }
    } else {
        // Any flag other than the pause flag also ends the pause, not just green.
        leavePause();
    }
    engine_->AddFlagRow(kind, us);
    return true;
}

// Builds the record a decoder would have delivered and hands it to the intake. The running number
// grows by one for each passing, as the script lines do not carry one.
void RaceReplay::Passing(int decoder, int input, int transponder, int64_t us) {
    TDatiDecoder p;
    p.nDeco = decoder;
    p.input = input;
    p.transp = transponder;
    p.usRx = uint64_t(us);
    p.progDeco = ++progDeco_;
    // The time of day is taken from the decoder time modulo one day. 90061001000 microseconds is
    // 90061001 ms, less 86400000 leaves 3661001, which is 01:01:01.001.
    const int64_t ms = (us / 1000) % 86400000;
    p.hour = uint16_t(ms / 3600000);
    p.minute = uint16_t(ms / 60000 % 60);
    p.second = uint16_t(ms / 1000 % 60);
    p.milli = uint16_t(ms % 1000);
    // A batch that cannot begin (reported) leaves the passing to commit alone.
    const bool batched = batch_ > 0 && (inBatch_ > 0 || engine_->BeginBatch());
    intake_->HandleRecord(kvl::decoders::dkPassing, p);
    // With a batch size of 3, the first passing opens the batch and the third commits it. The
    // result of the flush is not needed here because a failure stays in batchError_ for a later
    // call to report.
    if (batched && ++inBatch_ >= batch_)
        Flush(nullptr);
}

// Commits the open batch, if there is one, and returns whether all commits so far succeeded. An
// error is sticky: the first message is kept, and every later call returns false with it even when
// there is nothing to commit.
bool RaceReplay::Flush(QString* error) {
    if (inBatch_ > 0) {
        const int passings = inBatch_;
        // Reset before the commit, so that the next passing opens a new batch whatever the
        // outcome.
        inBatch_ = 0;
        if (!engine_->CommitBatch() && batchError_.isEmpty())
            batchError_ =
                QStringLiteral("a batch of %1 passings could not be committed").arg(passings);
    }
    if (batchError_.isEmpty())
        return true;
    if (error)
        *error = batchError_;
    return false;
}

// Runs one script line: a flag, an arm command or a passing of four numbers. A false result has
// two kinds: refused set means that the line was well formed but had no effect and the script may
// go on; otherwise the line itself is wrong.
bool RaceReplay::FeedLine(const QString& line, QString* error, bool* refused) {
    if (refused)
        *refused = false;
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (line.size() > kMaxLineChars)
        return fail(QStringLiteral("line too long"));
    QString text = line;
    // Everything from the first hash sign on is a remark. A line with nothing else left counts as
    // blank and succeeds.
    const int hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        text.truncate(hash);
    const QStringList f = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (f.isEmpty()) {
        ++counts_.blank;
        return true;
    }
    // Accepts a value only if the whole word is a number within the limits, both ends included.
    // Text and numbers too large for 64 bits fail in the conversion, and out is then left
    // untouched.
    const auto number = [](const QString& s, qint64 lo, qint64 hi, qint64* out) {
        bool ok = false;
        const qint64 v = s.toLongLong(&ok);
        if (!ok || v < lo || v > hi)
            return false;
        *out = v;
        return true;
    };
    constexpr qint64 maxUs = std::numeric_limits<qint64>::max();
    qint64 a = 0, b = 0, c = 0, d = 0;
    const QString word = f[0].toLower();
    if (word == QLatin1String("flag")) {
        // The kind is limited before it is narrowed to int, and the time cannot be negative.
        if (f.size() != 3 || !number(f[1], 20, 28, &a) || !number(f[2], 0, maxUs, &b))
            return fail(QStringLiteral("expected \"flag KIND usRx\" with KIND 20-28"));
        if (!Flag(int(a), b)) {
            ++counts_.refused;
            if (refused)
                *refused = true;
            return fail(QStringLiteral("flag %1 changes nothing in this state of the race").arg(a));
        }
        ++counts_.flags;
        return true;
    }
    if (word == QLatin1String("arm")) {
        // Arms the loaded heat again at the given time, so one script can run the heat more than
        // once.
        if (f.size() != 2 || !number(f[1], 0, maxUs, &a))
            return fail(QStringLiteral("expected \"arm usRx\""));
        engine_->ArmRace(false, a);
        ++counts_.arms;
        return true;
    }
    // These limits also keep the narrowing to int below free of loss: the transponder goes up to
    // the largest 32-bit value, while the time stays 64 bits wide.
    if (f.size() != 4 || !number(f[0], 0, kDecoderLines, &a) || !number(f[1], 0, 99, &b) ||
        !number(f[2], 0, std::numeric_limits<int32_t>::max(), &c) || !number(f[3], 0, maxUs, &d))
        return fail(QStringLiteral("expected \"decoder input transponder usRx\""));
    // Asked before the passing is fed, so a refused line uses up no running number and opens no
    // batch.
    if (!Served(int(a), int(b), int(c))) {
        ++counts_.refused;
        if (refused)
            *refused = true;
        return fail(QStringLiteral("decoder %1 input %2 serves no loop function (settings ant_1 "
                                   "to ant_23)")
                        .arg(a)
                        .arg(b));
    }
    // Every passing of a served input writes a row; one that writes none (a negative lap: the
    // decoder's clock went back) is told, not passed over.
    const int32_t rowsBefore = engine_->lastProg;
    Passing(int(a), int(b), int(c), d);
    // A new row raises the engine's last row number, so an unchanged number means nothing was
    // written. If the engine has counted database errors, a missing row is not put down to the
    // passing, and the line is not refused.
    if (engine_->lastProg == rowsBefore && engine_->dbErrors() == 0) {
        ++counts_.refused;
        if (refused)
            *refused = true;
        return fail(
            QStringLiteral("the passing of transponder %1 at %2 wrote no row").arg(c).arg(d));
    }
    ++counts_.passings;
    return true;
}

// Tells whether the intake has a use for this decoder and input. The probe record holds just these
// two; the transponder matters only for the start detector, which is recognised by its own number.
bool RaceReplay::Served(int decoder, int input, int transponder) const {
    TDatiDecoder p;
    p.nDeco = decoder;
    p.input = input;
    for (int f = 0; f < kLoopFunctions; ++f)
        if (engine_->IsLoopFunction(&p, f))
            return true;
    // The start detector of the families that have one is no loop, and is taken as well.
    const TSetup& set = records_->setup;
    // Only these three decoder types have a start detector. Its decoder must be set above zero, so
    // a passing of decoder 0 never matches an unset detector.
    const bool detectorFamily = set.tipoTransp == kvl::decoders::dtMyWer ||
                                set.tipoTransp == kvl::decoders::dtP3 ||
                                set.tipoTransp == kvl::decoders::dtX2;
    return detectorFamily && set.startDeco > 0 && decoder == set.startDeco &&
           transponder == set.startFC;
}

// Feeds a script line by line. Refused lines go to the callback, if there is one, and the run goes
// on; a malformed line or a failed batch stops it. Lines before the stop have already taken
// effect.
bool RaceReplay::FeedFile(const QString& path, QString* error,
                          const std::function<void(const QString&)>& refusedLine) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    if (f.size() > kMaxFileBytes) {
        if (error)
            *error = QStringLiteral("%1: larger than %2 bytes").arg(path).arg(kMaxFileBytes);
        return false;
    }
    int n = 0;
    while (!f.atEnd()) {
        ++n;
        // The read is bounded, so a huge line is never held whole. A line of the full length still
        // fits with its line end; a piece without one, before the end of the file, was cut short.
        // The last line may lack its line end.
        const QByteArray raw = f.readLine(kMaxLineChars + 2);
        QString why;
        bool refused = false;
        if (!raw.endsWith('\n') && !f.atEnd())
            why = QStringLiteral("line too long");
        else if (FeedLine(QString::fromUtf8(raw).trimmed(), &why, &refused) &&
                 batchError_.isEmpty())
            continue;
        else if (why.isEmpty())
            why = batchError_; // a batch could not be committed: stop here
        const QString message = QStringLiteral("line %1: %2").arg(n).arg(why);
        if (refused) {
            if (refusedLine)
                refusedLine(message);
            continue;
        }
        // Passings accepted before the bad line are still committed. The caller gets the message
        // about the line, not one from this flush.
        Flush(nullptr);
        if (error)
            *error = message;
        return false;
    }
    // Commits the last batch, which is seldom full, and makes a failed commit the result of the
    // whole run.
    return Flush(error);
}

// Lists the stored rows of the loaded heat in the order they were written. It reads them from the
// database and not from the race state, so it shows what was really saved.
QString RaceReplay::GiriReport() const {
    QString out;
    QTextStream s(&out);
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT prog, tipo, idNome, transp, giro, tempo, usRx, invalid, "
                             "hideFC, nota FROM giri WHERE idBatt = :b ORDER BY prog"));
    q.bindValue(QStringLiteral(":b"), records_->gara.idBatt);
    q.exec();
    s << "prog kind            idNome  transp giro        time            usRx inv hide note\n";
    while (q.next()) {
        s << QString::number(q.value(0).toInt()).rightJustified(4) << ' '
          << LapKindName(q.value(1).toInt(), LapKindList::Time).leftJustified(15) << ' '
          << QString::number(q.value(2).toInt()).rightJustified(7) << ' '
          << QString::number(q.value(3).toInt()).rightJustified(7) << ' '
          << QString::number(q.value(4).toInt()).rightJustified(4) << ' '
          << Time(q.value(5).toDouble()).rightJustified(11) << ' '
          << QString::number(q.value(6).toLongLong()).rightJustified(15) << ' '
          << (q.value(7).toBool() ? "  1" : "  0") << ' ' << (q.value(8).toBool() ? "   1" : "   0")
          << ' ' << q.value(9).toString() << '\n';
    }
    return out;
}

// Lists the entries by position from the race state in memory, with totals asked of the engine so
// that they follow its own rules.
QString RaceReplay::StandingsReport() {
    auto& g = records_->gara;
    QList<int> used;
    // A slot with idNome 0 is empty. The slot numbers are kept, not copies of the entries, because
    // the engine's totals are asked for by slot.
    for (int i = 0; i < kMaxEntries; ++i)
        if (g.entries[i].idNome != 0)
            used.append(i);
    // Entries with equal positions stay in slot order, so the same race always gives the same
    // report.
    std::stable_sort(used.begin(), used.end(),
                     [&](int a, int b) { return g.entries[a].position < g.entries[b].position; });
    QString out;
    QTextStream s(&out);
    s << "race " << g.descriz << "  flag " << g.currentFlag << "  leader laps " << g.laps << '\n';
    s << " pos  idNome name                 laps       total        best         gap fin\n";
    for (int i : used) {
        const auto& e = g.entries[i];
        const int laps = engine_->EntryTotalLaps(i);
        QString gap;
        // The leader's gap stays blank. For the others one field holds two units: 2.0 means two
        // laps, while a value below 1 is a time in days, so 0.0001 is 8.64 seconds. When the order
        // is by best lap or average, the gap is a time whatever its size.
        if (e.position > 1)
            gap = (e.gapLeader >= 1.0 && !g.has(hoOrderByBestLap) && !g.has(hoOrderByAverage))
                      ? QStringLiteral("%1 lap(s)").arg(int(e.gapLeader))
                      : Time(e.gapLeader);
        s << QString::number(e.position).rightJustified(4) << ' '
          << QString::number(e.idNome).rightJustified(7) << ' ' << e.nome.left(20).leftJustified(20)
          << ' ' << QString::number(laps).rightJustified(4) << ' '
          << Time(engine_->EntryTotalTime(i)).rightJustified(11) << ' '
          << Time(e.bestLap).rightJustified(11) << ' ' << gap.rightJustified(11) << ' '
          << (e.finished ? "  1" : "  0") << '\n';
    }
    return out;
}

} // namespace kvltime
