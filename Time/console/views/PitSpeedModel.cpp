/*
 * Turns pit speed-trap readings into a two-level tree of competitors and passages. Load must run
 * first: it reads the pit-in and pit-out times, then the readings, gives each reading its nearest
 * times and empties the competitor list. LoadPitSpeedPage folds the readings into groups_ and
 * fills the list when it finds it empty. The first build after Load therefore needs item 0, as a
 * filtered one would leave the list without competitors. The Qt model methods take their rows from
 * groups_ alone, so none appear before a page is built.
 */
#include "PitSpeedModel.h"

#include "ViewTexts.h"

#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace kvltime {

using namespace kvl;

namespace {

constexpr int kFirstPitTrapKind = 10;
constexpr int kLastPitTrapKind = 21; // trap 12 writes "Vel. 12", the column before "Time Out"
// Internal id of a top row; a passage carries its group's row plus 1, so the two never collide.
constexpr quintptr kGroupRow = 0;

// Q_pitSpeed: each pit speed-trap reading of the race with its lap row and its competitor;
// photocell and keyboard passings of nobody are left out. The readings lead (CROSS JOIN keeps
// that order): going through the race's rows instead would read every lap of the race.
const QString Q_pitSpeed = QStringLiteral(
    "SELECT v.tipo, v.vel, g.giro, g.hits, g.strength, g.idNome, g.transp, n.numGara, n.cognome, "
    "n.nome, n.classe, n.categ, n.club, n.user1, n.user2, n.team, g.usRx FROM veloci v CROSS JOIN "
    "giri "
    "g ON g.idx = v.idGiro LEFT JOIN nomi n ON n.idx = g.idNome WHERE g.idBatt = :idBatt AND "
    "v.tipo >= :offsPit AND NOT (g.transp <= 9 AND g.idNome <= 0) ORDER BY n.numGara, g.idNome, "
    "g.giro, g.prog, v.tipo");
// Q_pitRows: the valid pit-in and pit-out rows of the race, from which each reading takes the
// ones nearest in decoder time to its lap row.
const QString Q_pitRows = QStringLiteral(
    "SELECT idNome, tipo, usRx FROM giri WHERE idBatt = :idBatt AND tipo IN (:tipoPitIn, "
    ":tipoPitOut) AND invalid = FALSE AND invalidMan = FALSE ORDER BY idNome, tipo, usRx");

// The decoder time in `times` (sorted) nearest to `us`; 0 when there is none.
int64_t Nearest(const std::vector<int64_t>& times, int64_t us) {
    // The candidates are the first time after us and the one before it; at either end of the list
    // only one exists. For times 100 and 200, us = 160 gives 200, and 150 gives 100, since a tie
    // goes to the earlier.
    if (times.empty())
        return 0;
    const auto after = std::upper_bound(times.begin(), times.end(), us);
    if (after == times.begin())
        return *after;
    const auto before = std::prev(after);
    if (after == times.end())
        return *before;
    return us - *before <= *after - us ? *before : *after;
}

QString DayTime(int64_t us) {
    return us == 0 ? QString() : DecoderTimeText(us, QStringLiteral("hh:mm:ss.zzz"));
}

} // namespace

PitSpeedModel::PitSpeedModel(RaceRecords& records, const QSqlDatabase& db, QObject* parent)
    : QAbstractItemModel(parent), r_(records), db_(db) {}

// Replaces readings_ even on failure, leaving it empty; groups_ keeps the old rows until the next
// LoadPitSpeedPage.
bool PitSpeedModel::Load() {
    std::vector<Reading> readings;
    // Pit-in and pit-out times per competitor.
    QHash<int, std::array<std::vector<int64_t>, 2>> pits;
    QSqlQuery rows(db_);
    rows.setForwardOnly(true);
    bool ok = rows.prepare(Q_pitRows);
    rows.bindValue(QStringLiteral(":idBatt"), r_.gara.idBatt);
    rows.bindValue(QStringLiteral(":tipoPitIn"), int(lkPitIn));
    rows.bindValue(QStringLiteral(":tipoPitOut"), int(lkPitOut));
    ok = ok && rows.exec();
    // The query returns each competitor's times in ascending order, which Nearest relies on. It
    // selects two kinds only, so whatever is not lkPitIn is a pit-out.
    while (ok && rows.next())
        pits[rows.value(0).toInt()][rows.value(1).toInt() == lkPitIn ? 0 : 1].push_back(
            rows.value(2).toLongLong());
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    const bool prepared = ok && q.prepare(Q_pitSpeed);
    q.bindValue(QStringLiteral(":idBatt"), r_.gara.idBatt);
    q.bindValue(QStringLiteral(":offsPit"), kFirstPitTrapKind);
    const bool read = prepared && q.exec();
    while (read && q.next()) {
        Reading r;
        r.kind = q.value(0).toInt();
        r.speed = q.value(1).toDouble();
        r.giro = q.value(2).toInt();
        r.hits = q.value(3).toInt();
        r.strength = q.value(4).toInt();
        r.idNome = q.value(5).toInt();
        r.transp = q.value(6).toInt();
        r.numGara = q.value(7).toString();
        r.cognome = q.value(8).toString();
        r.nome = q.value(9).toString();
        r.classe = q.value(10).toString();
        r.categ = q.value(11).toString();
        r.club = q.value(12).toString();
        r.user1 = q.value(13).toString();
        r.user2 = q.value(14).toString();
        r.team = q.value(15).toString();
        // A competitor without pit rows keeps both times at 0, shown as blank; one with entries
        // only gets 0 for the exit.
        const auto it = pits.constFind(r.idNome);
        if (it != pits.constEnd()) {
            const int64_t us = q.value(16).toLongLong();
            r.usRxPitIn = Nearest((*it)[0], us);
            r.usRxPitOut = Nearest((*it)[1], us);
        }
        readings.push_back(std::move(r));
    }
    lastError_ = !ok ? rows.lastError().text() : read ? QString() : q.lastError().text();
    readings_ = std::move(readings);
    items_.clear();
    ids_.clear();
    return ok && read;
}

// Walks the readings once and compares each with the one before to decide whether it opens a row
// or adds a speed to the current one, so it depends on the query's order.
void PitSpeedModel::LoadPitSpeedPage(int item, bool signalTexts) {
    const type_gara& g = r_.gara;
    const TSetup& s = r_.setup;
    const bool fillList = items_.isEmpty();
    if (fillList) {
        items_ << QString();
        ids_ << QStringLiteral("0");
    }
    // Views hold indexes that refer to groups_ by number, so it may change only inside the reset.
    beginResetModel();
    groups_.clear();
    used_.fill(false);
    passages_ = 0;
    QString previousKey;
    int previousLap = -1;
    int64_t previousPitIn = -1;
    // An item past the end of the list leaves this empty, which no competitor number equals, so
    // the page comes out without rows.
    const QString chosen = item > 0 && item < ids_.size() ? ids_[item] : QString();
    for (const Reading& r : readings_) {
        if (item > 0 && QString::number(r.idNome) != chosen)
            continue;
        // Readings of a kind that is no pit trap would land on the exit time or past the grid.
        if (r.kind < kFirstPitTrapKind || r.kind > kLastPitTrapKind)
            continue;
        const QString number = r.numGara.trimmed().isEmpty()
                                   ? QString()
                                   : QLatin1Char('[') + r.numGara.trimmed() + QLatin1Char(']');
        // The heading is markup for display and also the key that separates groups; plain is the
        // text for the competitor list. A team race uses the team name if there is one, and a
        // reading without any name shows transp.
        QString heading, plain;
        if (g.tipoG == htTeamRace && !r.team.isEmpty()) {
            heading = QStringLiteral("<FONT size=\"9\"><B>%1</B></FONT>").arg(EscapeHtml(r.team));
            plain = r.team;
        } else if ((r.cognome + r.nome).trimmed().isEmpty()) {
            heading = QStringLiteral("<FONT size=\"9\"><B>%1</B></FONT>").arg(r.transp);
            plain = QString::number(r.transp);
        } else {
            // All eight texts go in with one arg call, so a name that contains %3 is not taken for
            // a place marker.
            heading = QStringLiteral("<FONT size=\"9\"><B>%1 %2 %3</B></FONT>  <FONT size=\"8\" "
                                     "color=\"clSilver\">%4  %5  %6  %7  %8</FONT>")
                          .arg(EscapeHtml(number), EscapeHtml(r.cognome), EscapeHtml(r.nome),
                               EscapeHtml(r.classe), EscapeHtml(r.categ), EscapeHtml(r.club),
                               EscapeHtml(r.user1), EscapeHtml(r.user2));
            plain = QStringLiteral("%1 %2 %3  %4  %5  %6")
                        .arg(number, r.cognome, r.nome, r.classe, r.categ, r.club);
        }
        // A change of heading, lap or pit-in time opens a row: lap 12 with two pit-in times gives
        // two rows, while several traps with the same three values share one. The test for empty
        // groups_ guarantees that the back() calls below have something to return.
        if (heading != previousKey || r.giro != previousLap || r.usRxPitIn != previousPitIn ||
            groups_.empty()) {
            ++passages_;
            previousKey = heading;
            previousLap = r.giro;
            previousPitIn = r.usRxPitIn;
            if (groups_.empty() || groups_.back().heading != heading)
                groups_.push_back({heading, {}});
            groups_.back().rows.emplace_back();
            if (fillList && !plain.trimmed().isEmpty() && !items_.contains(plain)) {
                items_ << plain;
                ids_ << QString::number(r.idNome);
            }
        }
        auto& row = groups_.back().rows.back();
        row[1] = heading;
        row[3] =
            QStringLiteral("<p align=\"Center\"><FONT color=\"clWhite\">%1</FONT></p>").arg(r.giro);
        row[4] = DayTime(r.usRxPitIn);
        // Pit-out is no part of that comparison, so the last reading of a passage decides the exit
        // time shown.
        row[kTimeOutColumn] = DayTime(r.usRxPitOut);

        QString signal;
        const auto [h, st] = SignalParts(r.hits, r.strength, s, palette_, palette_.grid);
        if (signalTexts && !(h.text.isEmpty() && st.text.isEmpty())) {
            const auto font = [](const SignalPart& x) {
                return QStringLiteral("<FONT size=\"8\" color=\"%1\" %2>%3%4%5</FONT>")
                    .arg(HexColor(x.font), x.attr, x.open, x.text, x.close);
            };
            signal = st.text.isEmpty() ? QStringLiteral("    (") + font(h) + QLatin1Char(')')
                                       : QStringLiteral("    (") + font(h) + QLatin1Char('/') +
                                             font(st) + QLatin1Char(')');
        }
        // Kind 10 goes to column 5 and kind 21 to column 16; the range check above keeps the index
        // inside the row.
        const int column = r.kind - 5;
        used_[size_t(column)] = true;
        QString color = QStringLiteral("clGreen");
        // A limit of 0 is switched off, and a speed equal to a limit does not exceed it. With
        // limits 60 and 80, 60.0 is green, 70.0 yellow and 85.0 red; testing 60 first would make
        // 85.0 yellow.
        if (s.maxSpeedBox2 > 0 && r.speed > s.maxSpeedBox2)
            color = QStringLiteral("clRed");
        else if (s.maxSpeedBox1 > 0 && r.speed > s.maxSpeedBox1)
            color = QStringLiteral("clYellow");
        // A second reading of the same trap in one passage replaces the first.
        row[size_t(column)] =
            QStringLiteral("<p align=\"Center\"><FONT color=\"%1\">%2</FONT>%3</p>")
                .arg(color, QString::number(r.speed, 'f', 1), signal);
    }
    endResetModel();
}

QString PitSpeedModel::cell(int group, int passage, int column) const {
    if (group < 0 || group >= int(groups_.size()) || column < 0 || column >= kColumns)
        return {};
    const auto& rows = groups_[size_t(group)].rows;
    return passage >= 0 && passage < int(rows.size()) ? rows[size_t(passage)][size_t(column)]
                                                      : QString();
}

QString PitSpeedModel::heading(int group) const {
    return group >= 0 && group < int(groups_.size()) ? groups_[size_t(group)].heading : QString();
}

// A child index stores its parent's row plus 1, which is all that parent needs to find the way
// back: a passage of group 2 carries 3. Passages have no children, so using one as parent gives an
// invalid index.
QModelIndex PitSpeedModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= kColumns || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(groups_.size()) ? createIndex(row, column, kGroupRow) : QModelIndex();
    if (parent.internalId() != kGroupRow || parent.row() >= int(groups_.size()))
        return {};
    if (row >= int(groups_[size_t(parent.row())].rows.size()))
        return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

// The parent is in column 0 whatever the child's column, in step with rowCount, which gives
// children to that column only.
QModelIndex PitSpeedModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kGroupRow)
        return {};
    return createIndex(int(child.internalId() - 1), 0, kGroupRow);
}

int PitSpeedModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(groups_.size());
    if (parent.internalId() == kGroupRow && parent.column() == 0 &&
        parent.row() < int(groups_.size()))
        return int(groups_[size_t(parent.row())].rows.size());
    return 0;
}

int PitSpeedModel::columnCount(const QModelIndex&) const {
    return kColumns;
}

QVariant PitSpeedModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // A heading appears in column 0 only; for a passage the group is recovered from the internal
    // id, and the index row is the passage.
    if (index.internalId() == kGroupRow)
        return index.column() == 0 ? QVariant(heading(index.row())) : QVariant();
    return cell(int(index.internalId() - 1), index.row(), index.column());
}

QVariant PitSpeedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractItemModel::headerData(section, orientation, role);
    if (section == 2)
        //% "Name"
        return qtTrId("views.pit.name");
    if (section == 3)
        //% "Lap"
        return qtTrId("views.pit.lap");
    if (section == 4)
        //% "Time In"
        return qtTrId("views.pit.timeIn");
    // Column 5 is numbered 1 and column 16 is numbered 12.
    if (section >= kSpeedColumn && section < kTimeOutColumn)
        //% "Speed %1"
        return qtTrId("views.pit.speed").arg(section - kSpeedColumn + 1);
    if (section == kTimeOutColumn)
        //% "Time Out"
        return qtTrId("views.pit.timeOut");
    return QString();
}

} // namespace kvltime
