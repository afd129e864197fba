/*
 * Keeps the ordered rowids of the race's rows and serves the grid's cells from them. load() fills
 * rowids_ and progs_, which stay parallel and sorted by prog. The view then calls data(), which
 * goes through text(), hint() or color() to at(), and at() has block() fetch a block of full rows
 * when it isn't in memory. RowWritten() puts one new row into both lists and drops the blocks it
 * shifts. The reading side is const, so the blocks, look-up maps and queries are mutable, and a
 * pointer into a block holds only until blocks_ changes.
 */
#include "LapsModel.h"

#include "ViewTexts.h"

#include "Common/util/RaceCodes.h"
#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <QSqlError>

#include <algorithm>
#include <cmath>

namespace kvltime {

using namespace kvl;

namespace {

constexpr int kPitSpeedKind = 10; // the first pit speed-trap kind of veloci
// With 64 blocks of 256 rows kept, at most 16384 rows are in memory with all their columns.
constexpr int kBlockRows = 256;
constexpr int kBlocksKept = 64;
constexpr Rgb kYellow = 0xFFFF00;

// In the order of the Column enum, one name for each value before ColumnCount. FieldName and
// ColumnOfField index it by column, so a column added to one must be added to the other at the
// same place.
const char* const kFields[] = {"prog",  "numGara", "idNome", "transp",    "giro", "tempo",
                               "tipo",  "usRx",    "classe", "categoria", "club", "user1",
                               "user2", "I1",      "I2",     "I3",        "I4",   "V1",
                               "V2",    "hits",    "nota",   "idPass"};

// TAB_giri: which rows there are, in order, and the columns the grid reads (in LapRow's order).
const QString kSelectRows = QStringLiteral("SELECT rowid, prog FROM giri WHERE ");
// Ends in WHERE for the caller to complete. ReadRow takes the values by position, from 0 for idx
// to 27 for rowid, so a column put in the middle moves the numbers of those behind it.
const QString kSelect = QStringLiteral(
    "SELECT idx, idPass, nota, usRx, tempo, corrT, I1, I2, I3, I4, V1, V2, prog, idNome, transp, "
    "giro, tipo, posiz, idPilotaT, hits, strength, invalid, invalidMan, noTime, manu, batLow, "
    "hideFC, rowid FROM giri WHERE ");

LapRow ReadRow(const QSqlQuery& q) {
    LapRow r;
    r.idx = q.value(0).toString();
    r.idPass = q.value(1).toString();
    r.nota = q.value(2).toString();
    r.usRx = q.value(3).toLongLong();
    r.tempo = q.value(4).toDouble();
    r.corrT = q.value(5).toDouble();
    for (int i = 0; i < 4; ++i)
        r.interm[size_t(i)] = q.value(6 + i).toDouble();
    r.speed[0] = q.value(10).toDouble();
    r.speed[1] = q.value(11).toDouble();
    r.prog = q.value(12).toInt();
    r.idNome = q.value(13).toInt();
    r.transp = q.value(14).toInt();
    r.giro = q.value(15).toInt();
    r.tipo = q.value(16).toInt();
    r.posiz = q.value(17).toInt();
    r.idPilotaT = q.value(18).toInt();
    r.hits = int16_t(q.value(19).toInt());
    r.strength = int16_t(q.value(20).toInt());
    r.invalid = q.value(21).toBool();
    r.invalidMan = q.value(22).toBool();
    r.noTime = q.value(23).toBool();
    r.manu = q.value(24).toBool();
    r.batLow = q.value(25).toBool();
    r.hideFC = q.value(26).toBool();
    r.rowid = q.value(27).toLongLong();
    return r;
}

// Both ends count, and a high below low matches nothing: with a limit of 0, Between(v, 1, 0) is
// false for every v, so color() marks nothing for that limit.
bool Between(int v, int low, int high) {
    return v >= low && v <= high;
}

} // namespace

QString LapsModel::FieldName(int column) {
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(kFields[column]) : QString();
}

int LapsModel::ColumnOfField(const QString& field) {
    for (int c = 0; c < ColumnCount; ++c)
        if (field.compare(QLatin1String(kFields[c]), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The records are held by reference and must outlive the model. The three look-up queries are tied
// to the database here but prepared at their first use.
LapsModel::LapsModel(RaceRecords& records, const QSqlDatabase& db, QObject* parent)
    : QAbstractTableModel(parent), r_(records), db_(db), qNome_(db), qPitOS_(db), qSelVeloci_(db) {}

LapsModel::~LapsModel() = default;

// --- reading ---

void LapsModel::SetFilter(const LapsFilter& filter) {
    filter_ = filter;
    load();
}

void LapsModel::Reload() {
    if (!frozen_)
        load();
}

void LapsModel::SetFrozen(bool frozen) {
    if (frozen_ == frozen)
        return;
    frozen_ = frozen;
    // Thawing shows what was written meanwhile.
    if (!frozen_)
        load();
}

void LapsModel::SetSpeedBox(bool on) {
    if (speedBox_ == on)
        return;
    speedBox_ = on;
    // The switch changes names and colours but not which rows there are, so the cells are
    // announced as changed and the model isn't reset. With no rows the last index would be row -1.
    if (!rowids_.empty())
        emit dataChanged(index(0, 0), index(int(rowids_.size()) - 1, ColumnCount - 1));
}

void LapsModel::NewRepaint() {
    // The blocks of rows stay. The entry index is just marked stale, and entryOf() builds it
    // again.
    competitors_.clear();
    pitSpeeds_.clear();
    slotsIndexed_ = false;
}

void LapsModel::load() {
    const QString raceId = r_.gara.idBatt;
    // Read into local lists first: each failure below returns before the model is touched, so the
    // rows shown stay as they were. Without a race loaded the lists stay empty and the grid is
    // cleared.
    std::vector<qint64> rowids;
    std::vector<int32_t> progs;
    if (!raceId.isEmpty()) {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        // rowid settles the order of rows with the same prog, so they don't change places between
        // two reads.
        if (!q.prepare(kSelectRows + filter_.where() + QStringLiteral(" ORDER BY prog, rowid"))) {
            lastError_ = q.lastError().text();
            emit readFailed(lastError_);
            return;
        }
        filter_.bind(q, raceId);
        if (!q.exec()) {
            lastError_ = q.lastError().text();
            emit readFailed(lastError_);
            return;
        }
        while (q.next()) {
            rowids.push_back(q.value(0).toLongLong());
            progs.push_back(q.value(1).toInt());
        }
        // next() also returns false when fetching fails; without this check a list cut short would
        // pass for a complete one.
        if (q.lastError().isValid()) {
            lastError_ = q.lastError().text();
            emit readFailed(lastError_);
            return;
        }
    }
    lastError_.clear();
    beginResetModel();
    raceId_ = raceId;
    rowids_ = std::move(rowids);
    progs_ = std::move(progs);
    // Blocks are numbered by position in the old lists, so they must go before endResetModel()
    // lets the view ask for cells of the new ones.
    blocks_.clear();
    blockOrder_.clear();
    NewRepaint();
    endResetModel();
}

// Gives the rows from number * 256 on, fewer at the end of the list, either from memory or by one
// query on their rowids. Null past the last row or when the read fails.
const std::vector<LapRow>* LapsModel::block(int number) const {
    const auto it = blocks_.constFind(number);
    if (it != blocks_.constEnd())
        return &*it;
    const int start = number * kBlockRows;
    const int n = std::min(kBlockRows, int(rowids_.size()) - start);
    if (n <= 0)
        return nullptr;
    // One placeholder per row: of 600 rows, block 2 starts at 512 and has 88.
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    q.prepare(kSelect + QStringLiteral("rowid IN (%1)").arg(marks.join(QLatin1Char(','))));
    // IN promises no order, so each rowid is mapped to its place in the block.
    QHash<qint64, int> position;
    for (int i = 0; i < n; ++i) {
        q.addBindValue(rowids_[size_t(start) + size_t(i)]);
        position.insert(rowids_[size_t(start) + size_t(i)], i);
    }
    if (!q.exec()) {
        // Read again at the next look instead of kept empty; said once, though every cell asks.
        const QString text = q.lastError().text();
        if (text != lastError_) {
            lastError_ = text;
            emit const_cast<LapsModel*>(this)->readFailed(text);
        }
        return nullptr;
    }
    lastError_.clear();
    // Each place starts with rowid 0, which text(), hint() and color() take as nothing to show.
    std::vector<LapRow> rows(size_t(n), LapRow{});
    while (q.next()) {
        LapRow r = ReadRow(q);
        const auto p = position.constFind(r.rowid);
        if (p != position.constEnd())
            rows[size_t(*p)] = std::move(r);
    }
    // A row that went meanwhile stays empty until the grid reads again.
    if (blockOrder_.size() >= size_t(kBlocksKept)) {
        // The block read longest ago goes, even if it was looked at lately. Both containers must
        // lose the same number, or blockOrder_ would no longer count what blocks_ holds.
        blocks_.remove(blockOrder_.front());
        blockOrder_.erase(blockOrder_.begin());
    }
    blockOrder_.push_back(number);
    return &*blocks_.insert(number, rows);
}

// Splits the row into block and place: row 300 is in block 1 at 44. Null also when the block can't
// be read, so callers test the result.
const LapRow* LapsModel::at(int row) const {
    if (row < 0 || row >= int(rowids_.size()))
        return nullptr;
    const std::vector<LapRow>* b = block(row / kBlockRows);
    const size_t i = size_t(row % kBlockRows);
    return b && i < b->size() ? &(*b)[i] : nullptr;
}

// Returns a copy, which stays good when later reads drop the block, unlike the pointer from at().
LapRow LapsModel::lapRow(int row) const {
    const LapRow* r = at(row);
    return r ? *r : LapRow{};
}

// A row put in at 300 shifts everything from there on, so blocks 1 and up are dropped and block 0
// is kept. The block holding the position goes too, as part of it has moved.
void LapsModel::forgetBlocksFrom(int row) {
    const int first = row / kBlockRows;
    for (auto it = blocks_.begin(); it != blocks_.end();)
        it = it.key() >= first ? blocks_.erase(it) : std::next(it);
    std::erase_if(blockOrder_, [first](int b) { return b >= first; });
}

void LapsModel::RowWritten(int /*slot*/, const QString& idx, int /*kind*/) {
    // When another race has been loaded but its rows aren't read yet, raceId_ differs from the
    // loaded id, and the new row would land among those of the former race.
    if (frozen_ || idx.isEmpty() || raceId_.isEmpty() || raceId_ != r_.gara.idBatt)
        return;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // The row is looked up through the same filter, so one the filter bar hides isn't added.
    // where() is a chain of ANDs with its ORs in brackets, so a further condition can stand before
    // it.
    q.prepare(kSelectRows + QStringLiteral("idx = :rowIdx AND ") + filter_.where());
    q.bindValue(QStringLiteral(":rowIdx"), idx);
    filter_.bind(q, raceId_);
    if (!q.exec()) {
        lastError_ = q.lastError().text();
        emit readFailed(lastError_);
        return;
    }
    if (!q.next())
        return; // filtered out
    const qint64 rowid = q.value(0).toLongLong();
    const int32_t prog = q.value(1).toInt();
    // progs_ is sorted, so a binary search finds the place behind rows with an equal prog: with 1,
    // 2, 2, 5 a new 2 goes to position 3.
    const int position = int(std::upper_bound(progs_.begin(), progs_.end(), prog) - progs_.begin());
    // Both lists grow and the shifted blocks go before endInsertRows(), because the view may read
    // cells as soon as it is told.
    beginInsertRows({}, position, position);
    rowids_.insert(rowids_.begin() + position, rowid);
    progs_.insert(progs_.begin() + position, prog);
    forgetBlocksFrom(position);
    endInsertRows();
}

// Searches from the start, as the list is ordered by prog and not by rowid.
int LapsModel::rowOfRowid(qint64 rowid) const {
    const auto it = std::find(rowids_.begin(), rowids_.end(), rowid);
    return it == rowids_.end() ? -1 : int(it - rowids_.begin());
}

qint64 LapsModel::rowidOf(int row) const {
    return row >= 0 && row < int(rowids_.size()) ? rowids_[size_t(row)] : 0;
}

// The lists hold no idx, so the table turns it into a rowid first. A row that exists there still
// gives -1 when the filter leaves it out.
int LapsModel::rowOfIdx(const QString& idx) const {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT rowid FROM giri WHERE idx = :idx"));
    q.bindValue(QStringLiteral(":idx"), idx);
    return q.exec() && q.next() ? rowOfRowid(q.value(0).toLongLong()) : -1;
}

// --- look-ups ---

const LapsModel::Competitor& LapsModel::competitor(int idNome) const {
    // The answer is kept even when no competitor is found, so a missing one isn't asked for again
    // by each cell. Use the reference only until another competitor is looked up, since adding to
    // the map may move its values.
    const auto it = competitors_.constFind(idNome);
    if (it != competitors_.constEnd())
        return *it;
    Competitor c;
    if (!qNome_.isActive() && qNome_.lastQuery().isEmpty())
        qNome_.prepare(QStringLiteral("SELECT cognome, nome, numGara, classe, categ, club, user1, "
                                      "user2, team FROM nomi WHERE idx = :idx"));
    qNome_.bindValue(QStringLiteral(":idx"), idNome);
    if (qNome_.exec() && qNome_.next()) {
        c.found = true;
        c.cognome = qNome_.value(0).toString();
        c.nome = qNome_.value(1).toString();
        c.numGara = qNome_.value(2).toString();
        c.classe = qNome_.value(3).toString();
        c.categ = qNome_.value(4).toString();
        c.club = qNome_.value(5).toString();
        c.user1 = qNome_.value(6).toString();
        c.user2 = qNome_.value(7).toString();
        c.team = qNome_.value(8).toString();
    }
    qNome_.finish();
    return *competitors_.insert(idNome, c);
}

// With limits 60 and 80, speeds of 55, 70 and 85 give 85 for both values; 55 and 70 alone give
// above1 = 70 and above2 = 0. The result is kept by lap, so the name text and the colours share
// one query.
LapsModel::PitSpeeds LapsModel::pitSpeeds(const QString& idGiro) const {
    const auto it = pitSpeeds_.constFind(idGiro);
    if (it != pitSpeeds_.constEnd())
        return *it;
    PitSpeeds p;
    const TSetup& s = r_.setup;
    // Q_pitOS: the highest pit-lane speed of the lap above each limit (a limit of 0: none).
    if (qPitOS_.lastQuery().isEmpty())
        qPitOS_.prepare(QStringLiteral("SELECT vel FROM veloci WHERE idGiro = :idGiro AND tipo "
                                       ">= :offsPit"));
    qPitOS_.bindValue(QStringLiteral(":idGiro"), idGiro);
    qPitOS_.bindValue(QStringLiteral(":offsPit"), kPitSpeedKind);
    if (qPitOS_.exec())
        while (qPitOS_.next()) {
            const double v = qPitOS_.value(0).toDouble();
            if (s.maxSpeedBox1 > 0 && v > s.maxSpeedBox1)
                p.above1 = std::max(p.above1, v);
            if (s.maxSpeedBox2 > 0 && v > s.maxSpeedBox2)
                p.above2 = std::max(p.above2, v);
        }
    qPitOS_.finish();
    pitSpeeds_.insert(idGiro, p);
    return p;
}

// Finds a competitor's race entry through an index of slots, built at the first call after
// NewRepaint(), instead of searching all kMaxEntries slots for each cell. Null for id 0 and for a
// competitor without an entry.
const type_pilota* LapsModel::entryOf(int idNome) const {
    if (idNome == 0)
        return nullptr;
    if (!slotsIndexed_) {
        slotOfId_.clear();
        for (int i = 0; i < kMaxEntries; ++i)
            if (r_.gara.entries[size_t(i)].idNome != 0)
                slotOfId_.insert(r_.gara.entries[size_t(i)].idNome, i);
        slotsIndexed_ = true;
    }
    const auto it = slotOfId_.constFind(idNome);
    if (it == slotOfId_.constEnd())
        return nullptr;
    const type_pilota& e = r_.gara.entries[size_t(*it)];
    // The entries may change after the index was built; a slot that now holds another competitor
    // gives null, not the wrong entry.
    return e.idNome == idNome ? &e : nullptr;
}

// --- texts ---

QString LapsModel::nameText(const LapRow& r) const {
    if (r.idNome < 1)
        return {};
    QString text;
    // In a team race the team name stands for the competitor. A driver-change row with a known
    // driver uses that driver's record and adds the name, as in "Team (Surname Name)". Without a
    // team name, surname and name are shown.
    if (r_.gara.tipoG == htTeamRace) {
        const Competitor* last = nullptr;
        QString driver;
        if (r.tipo == lkChangeDriver && r.idPilotaT >= 1 && competitor(r.idPilotaT).found) {
            last = &competitor(r.idPilotaT);
            driver = QStringLiteral(" (") + last->cognome + QLatin1Char(' ') + last->nome +
                     QLatin1Char(')');
        } else {
            last = &competitor(r.idNome);
        }
        text = last->team.isEmpty() ? last->cognome + QLatin1Char(' ') + last->nome
                                    : last->team + driver;
    } else {
        const Competitor& c = competitor(r.idNome);
        if (!c.found)
            return {};
        text = c.cognome + QLatin1Char(' ') + c.nome;
    }
    if (speedBox_ && IsLapRow(r.tipo)) {
        const PitSpeeds p = pitSpeeds(r.idx);
        // With limits 60 and 80 a lap at 85 has both values at 85, so above1 is enough. above2
        // serves when limit 1 is 0, which leaves above1 at 0.
        const double v = p.above1 > 0 ? p.above1 : p.above2;
        if (v > 0)
            text += QStringLiteral(" (%1)").arg(v, 0, 'f', 1);
    }
    return text;
}

QString LapsModel::competitorField(const LapRow& r, int column) const {
    if (r.idNome < 1)
        return {};
    const Competitor& c = competitor(r.idNome);
    switch (column) {
    case cNumGara:
        return c.numGara;
    case cClasse:
        return c.classe;
    case cCategoria:
        return c.categ;
    case cClub:
        return c.club;
    case cUser1:
        return c.user1;
    case cUser2:
        return c.user2;
    default:
        return {};
    }
}

QString LapsModel::text(int row, int column) const {
    const LapRow* p = at(row);
    if (!p || p->rowid == 0)
        return {};
    const LapRow& r = *p;
    switch (column) {
    case cProg:
        return QString::number(r.prog);
    case cNumGara:
    case cClasse:
    case cCategoria:
    case cClub:
    case cUser1:
    case cUser2:
        return competitorField(r, column);
    case cIdNome:
        return nameText(r);
    case cTransp:
        return TransponderText(r.transp, true);
    case cGiro:
        // Lap 12 at position 3 reads "12p 3": the position takes two places, so a single digit
        // gets a space before it.
        if (r.tipo == lkYellowLine)
            return QString::asprintf("%dp%2d", r.giro, r.posiz);
        // Lap 0 is shown for lap rows only. Kinds from lkCorrection up and ids below
        // kPhotocellIdBase show no lap number.
        if ((r.giro == 0 && !IsLapRow(r.tipo)) || r.tipo >= lkCorrection ||
            r.idNome < kPhotocellIdBase)
            return {};
        return QString::number(r.giro);
    case cTempo:
        if (r.tempo == 0)
            return {};
        if (r.tipo == lkChangeDriver)
            return TimeToText(r.tempo, 2, false, TimeTextVariant::Timing);
        return TimeText(r.tempo);
    case cTipo: {
        // Names are asked for kinds 0 to 31 only; any other shows its number. At most one mark is
        // added, in the order hidden, manual, corrected, so a manual row with a correction shows
        // just " M".
        QString name = r.tipo >= 0 && r.tipo < 32 ? LapKindName(r.tipo, LapKindList::Time)
                                                  : QString::number(r.tipo);
        if (r.hideFC)
            return QStringLiteral(" Bk ") + name;
        if (r.manu)
            return name + QStringLiteral(" M");
        if (r.corrT != 0)
            return name + QStringLiteral(" C");
        return name;
    }
    case cUsRx:
        return r.usRx == 0 ? QString() : DecoderTimeText(r.usRx, QStringLiteral("hh:mm:ss.zzz"));
    case cI1:
    case cI2:
    case cI3:
    case cI4: {
        // cI1 to cI4 follow one another in the enum, so cI3 gives index 2. The speeds below rely
        // on the same.
        const double t = r.interm[size_t(column - cI1)];
        return t == 0 ? QString() : TimeText(t);
    }
    case cV1:
    case cV2: {
        const double v = r.speed[size_t(column - cV1)];
        return v == 0 ? QString() : QString::number(v, 'f', 1);
    }
    case cHits:
        // Hits 0 with strength 40 shows "0 / 40", hits 5 without strength shows "5", and with
        // neither the cell is empty.
        if (r.hits < 1 && r.strength < 1)
            return {};
        if (r.strength > 0)
            return QStringLiteral("%1 / %2").arg(r.hits).arg(r.strength);
        return QString::number(r.hits);
    case cNota:
        return r.nota;
    case cIdPass:
        return IsNoPassingId(r.idPass) ? QString() : r.idPass;
    default:
        return {};
    }
}

QString LapsModel::UsRxHint(int row, const QList<int>& selectedRows) const {
    const LapRow* r = at(row);
    if (!r || r->usRx == 0)
        return {};
    QString hint = DecoderDateTimeText(r->usRx);
    if (selectedRows.size() == 2) {
        // Copies, because reading the second row may drop the block that holds the first.
        const LapRow a = lapRow(selectedRows[0]), b = lapRow(selectedRows[1]);
        if (a.rowid != 0 && b.rowid != 0) {
            // usRx counts microseconds: two times 1500999 apart give 1500 ms, the rest being cut
            // off. The absolute value makes the order of selection irrelevant.
            const int64_t ms = std::llabs(a.usRx - b.usRx) / 1000;
            hint += QStringLiteral("<BR><B>Diff: ") +
                    TimeToText(MsToDays(ms), 1, false, TimeTextVariant::Timing) +
                    QStringLiteral("</B>");
        }
    }
    return hint;
}

QString LapsModel::hint(int row, int column) const {
    const LapRow* p = at(row);
    if (!p || p->rowid == 0)
        return {};
    const LapRow& r = *p;
    switch (column) {
    case cUsRx:
        return UsRxHint(row, {});
    case cGiro: {
        if (!IsLapRow(r.tipo) || r.giro < 1)
            return {};
        const type_pilota* e = entryOf(r.idNome);
        // Lap 1 of an entry with pitLaneStartLap set. color() makes the same test for the lap
        // cell, but only under certain start and ranking options, so the hint can appear on a cell
        // without the colour.
        const bool noLap0 = e && e->pitLaneStartLap && r.giro == 1;
        if (noLap0 && r.posiz == 1)
            return QStringLiteral("No lap0 & First position");
        if (r.posiz == 1)
            return QStringLiteral("First position");
        return noLap0 ? QStringLiteral("No lap0") : QString();
    }
    case cIdNome: {
        if (!IsLapRow(r.tipo) || r.idNome == 0)
            return {};
        // Q_selVeloci: the pit-lane speeds of the lap, by kind.
        if (qSelVeloci_.lastQuery().isEmpty())
            qSelVeloci_.prepare(QStringLiteral("SELECT tipo, vel FROM veloci WHERE idGiro = "
                                               ":idGiro AND tipo >= :tipo ORDER BY tipo"));
        qSelVeloci_.bindValue(QStringLiteral(":idGiro"), r.idx);
        qSelVeloci_.bindValue(QStringLiteral(":tipo"), kPitSpeedKind);
        // A failed query gives no hint at all, while a lap without pit speeds gives "-".
        if (!qSelVeloci_.exec())
            return {};
        const TSetup& s = r_.setup;
        QString lines;
        while (qSelVeloci_.next()) {
            // Kind 10 is numbered 1, kind 11 is numbered 2, and so on.
            const int n = qSelVeloci_.value(0).toInt() - 9;
            const double v = qSelVeloci_.value(1).toDouble();
            const QString speed = QString::number(v, 'f', 1);
            // Limit 2 is tested first, since a speed above it is normally above limit 1 too. With
            // limits 60 and 80, 85 is red, 70 yellow and 55 plain; a limit of 0 is skipped.
            if (s.maxSpeedBox2 > 0 && v > s.maxSpeedBox2)
                lines += QStringLiteral("<BR>%1)<FONT color=\"clRed\"><B> %2</B></FONT>")
                             .arg(n)
                             .arg(speed);
            else if (s.maxSpeedBox1 > 0 && v > s.maxSpeedBox1)
                lines += QStringLiteral("<BR>%1)<FONT color=\"clYellow\"><B> %2</B></FONT>")
                             .arg(n)
                             .arg(speed);
            else
                lines += QStringLiteral("<BR>%1) %2").arg(n).arg(speed);
        }
        qSelVeloci_.finish();
        if (lines.isEmpty())
            return QStringLiteral("-");
        const QString heading =
            s.maxSpeedBox1 > 0
                ? QStringLiteral("<B>Pit speed</B> (%1 km/h)<BR>").arg(s.maxSpeedBox1)
                : QStringLiteral("<B>Pit speed</B><BR>");
        return heading + lines;
    }
    default:
        return {};
    }
}

// --- colours ---

QVariant LapsModel::color(int row, int column, int role) const {
    // Works out background, font and style together, in layers where a later setting replaces an
    // earlier one: even record, low battery, then invalid or the kind of row, then the column. The
    // role picks one of them at the end, so the order of the assignments is the order of
    // precedence.
    const LapRow* shown = at(row);
    if (!shown || shown->rowid == 0)
        return {};
    const LapRow& r = *shown;
    const type_gara& g = r_.gara;
    const ConsolePalette& p = palette_;
    // Optional because 0 is a colour in use, the font of the marked hits cells, and can't stand
    // for none.
    std::optional<Rgb> background, font;
    int style = 0;
    // The record number counts from 1: even records are the second, fourth, ...
    if (row % 2 == 1)
        background = kEvenRecordColor;
    if (r.batLow)
        background = p.lowBattery;
    const bool invalid = r.invalid || r.invalidMan;
    // Invalid rows skip the kind and column colours below, so an invalid pit row keeps its
    // even-record or low-battery background.
    if (invalid) {
        font = p.invalidText;
        style |= cfUnderlineSelected;
        // On an invalid yellow-line row the lap cell stands out when the row's posiz differs from
        // the entry's nPilota, in these three race types only.
        if (column == cGiro && r.tipo == lkYellowLine &&
            (g.tipoG == htQualifying || g.tipoG == htFinal || g.tipoG == htTeamRace)) {
            const type_pilota* e = entryOf(r.idNome);
            if (e && r.posiz != e->nPilota) {
                background = kYellow;
                style |= cfBold;
            }
        }
        // Set after invalidText so that grey replaces it in this one cell.
        if (column == cProg && r.invalidMan) {
            font = 0x808080;
            style |= cfBold;
        }
    } else {
        // A kind named here colours the whole row and replaces even the low-battery background.
        // The column rules apply to the remaining kinds only.
        switch (r.tipo) {
        case lkPitIn:
        case lkPitOut:
        case lkChangeDriver:
            background = p.pitRow;
            break;
        case lkWarmup:
            background = p.warmup;
            break;
        case lkGreenFlag:
            background = p.greenFlag;
            break;
        case lkFcy:
        case lkVirtualSc:
        case lkSafetyCar:
            background = p.yellowFlag;
            break;
        case lkRedFlag:
        case lkRedFlagPause:
            background = p.redFlag;
            break;
        case lkFinishFlag:
        case lkTimeLapsFlag:
            background = p.finish;
            break;
        case lkRaceReady:
            background = p.raceReady;
            break;
        default:
            switch (column) {
            case cTipo:
                if (r.tipo == lkLap && r.manu) {
                    font = kYellow;
                    if (!r.hideFC)
                        style |= cfBold;
                }
                break;
            case cGiro:
                // Positions are marked only in a grid-start race that isn't ranked by best lap or
                // average. The double case comes first, because either single test would match it
                // too.
                if (r.giro >= 1 && IsLapRow(r.tipo) && g.has(hoGridStart) &&
                    !g.has(hoOrderByBestLap) && !g.has(hoOrderByAverage)) {
                    const type_pilota* e = entryOf(r.idNome);
                    const bool noLap0 = e && e->pitLaneStartLap && r.giro == 1;
                    style |= cfBold;
                    if (noLap0 && r.posiz == 1)
                        background = 0x00FF00;
                    else if (r.posiz == 1)
                        background = p.greenFlag;
                    else if (noLap0)
                        background = 0x615029;
                }
                break;
            case cHits: {
                if (r.transp <= 3)
                    break;
                const TSetup& s = r_.setup;
                // With hits1 = 3 and hits2 = 6, 2 hits gives threshold1, 5 gives threshold2 and 7
                // gives neither. Limit 1 goes first because 2 lies within both. Strength can
                // trigger either colour by itself, and a value of 0 triggers none.
                if (Between(r.hits, 1, s.hits1) || Between(r.strength, 1, s.strength1)) {
                    background = p.threshold1;
                    font = 0;
                    style |= cfBold;
                } else if (Between(r.hits, 1, s.hits2) || Between(r.strength, 1, s.strength2)) {
                    background = p.threshold2;
                    font = 0;
                    style |= cfBold;
                }
                break;
            }
            case cTempo: {
                if (r.tipo != lkLap || r.tempo == 0)
                    break;
                const type_pilota* e = entryOf(r.idNome);
                // Times are fractions of a day in doubles, so they are compared as whole
                // milliseconds; equal laps could differ in their last binary digits.
                const int64_t ms = DaysToMs(r.tempo);
                // The best lap wins over the limits, and the limits over the correction mark. With
                // tMin at 60 s a lap of 58.9 s is outside, as 58900 < 60000; a limit of 0 isn't
                // tested. Without an entry only the correction can show.
                if (e && ms == DaysToMs(e->bestLap)) {
                    font = p.bestLapText;
                    style |= cfBold;
                } else if (e && ((g.tMin != 0 && ms < DaysToMs(g.tMin)) ||
                                 (g.tMax != 0 && ms > DaysToMs(g.tMax)))) {
                    background = p.outsideLimits;
                } else if (r.corrT != 0) {
                    font = kYellow;
                }
                // Answered here because it needs the background just worked out: 2 on the
                // even-record colour, 1 on another or none. Invalid rows and kinds other than
                // lkLap don't get this far and give no mark.
                if (role == NoTimeRole)
                    return r.noTime ? (background == kEvenRecordColor ? 2 : 1) : QVariant();
                break;
            }
            case cNumGara:
            case cIdNome:
                if (speedBox_ && IsLapRow(r.tipo)) {
                    const PitSpeeds s = pitSpeeds(r.idx);
                    // A lap past both limits has both values set, so limit 2 must be tested first
                    // for it to come out red.
                    if (s.above2 > 0) {
                        font = 0xFF0000;
                        style |= cfBold;
                    } else if (s.above1 > 0) {
                        font = kYellow;
                        style |= cfBold;
                    }
                }
                break;
            default:
                break;
            }
        }
    }
    switch (role) {
    case BackgroundColorRole:
        return background ? QVariant(uint(*background)) : QVariant();
    case TextColorRole:
        return font ? QVariant(uint(*font)) : QVariant();
    case FontStyleRole:
        return style != 0 ? QVariant(style) : QVariant();
    default:
        return {};
    }
}

// --- menu and competitor list ---

LapsModel::MenuState LapsModel::POP_storicoPopup(const QList<int>& selectedRows) const {
    MenuState m;
    const bool loaded = !r_.gara.idBatt.isEmpty();
    m.inValid = loaded;
    // inValid needs just a loaded race. The others need exactly one selected row that is still in
    // the table: with none or several, r stays empty and its rowid of 0 ends the method below.
    const LapRow r = selectedRows.size() == 1 ? lapRow(selectedRows[0]) : LapRow{};
    if (!loaded || r.rowid == 0)
        return m;
    m.addLap = m.addFlag = m.addDrv = m.corrTot = m.aggNomi = true;
    const bool lap = IsLapRow(r.tipo);
    m.noTempo = m.assegna = m.sgancia = m.corrGiro = m.findBest = m.chDrvLap = lap;
    m.assDissFC = lap && (r.idNome < kPhotocellIdBase || r.transp < 4);
    // Narrower than the item before it: transp <= 3 and transp < 4 are the same test, so a row
    // that enables spostaFC enables assDissFC as well.
    m.spostaFC = lap && r.transp <= 3 && r.idNome > 0;
    m.delMan = r.manu || r.tipo == lkCorrection;
    m.cambioPit = r.tipo == lkChangeDriver;
    return m;
}

// --- the model ---

int LapsModel::rowCount(const QModelIndex& parent) const {
    // Qt asks for the children of a cell in the same way, and a table has none.
    return parent.isValid() ? 0 : int(rowids_.size());
}

int LapsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

Qt::ItemFlags LapsModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant LapsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rowids_.size()))
        return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(row, column);
    case Qt::ToolTipRole: {
        const QString h = hint(row, column);
        // An empty hint is returned as no value, so that the view has no tool tip to show.
        return h.isEmpty() ? QVariant() : QVariant(h);
    }
    case Qt::TextAlignmentRole:
        if (column == cIdNome || column == cNota)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (column >= cI1 && column <= cI4)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    case BackgroundColorRole:
    case TextColorRole:
    case FontStyleRole:
        return color(row, column, role);
    case NoTimeRole:
        return column == cTempo ? color(row, column, role) : QVariant();
    default:
        return {};
    }
}

QVariant LapsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The vertical header and the other roles keep Qt's defaults, such as row numbers counted from
    // 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The //% lines are the source texts that Qt's lupdate takes for the ids given to qtTrId, so
    // each must stay directly above its call.
    switch (section) {
    case cProg:
        return QStringLiteral("Prog");
    case cNumGara:
        //% "Race no."
        return qtTrId("views.giri.numGara");
    case cIdNome:
        //% "Name"
        return qtTrId("views.giri.idNome");
    case cTransp:
        return QStringLiteral("Transp.");
    case cGiro:
        //% "Lap"
        return qtTrId("views.giri.giro");
    case cTempo:
        //% "Time"
        return qtTrId("views.giri.tempo");
    case cTipo:
        //% "Type"
        return qtTrId("views.giri.tipo");
    case cUsRx:
        //% "Rx time"
        return qtTrId("views.giri.usRx");
    case cClasse:
        //% "Class"
        return qtTrId("views.giri.classe");
    case cCategoria:
        //% "Category"
        return qtTrId("views.giri.categoria");
    case cClub:
        return QStringLiteral("Club");
    case cUser1:
    case cUser2: {
        // The setup may name the two user columns; one left empty reads User1 or User2.
        const QString text = r_.setup.textUser[size_t(section - cUser1)];
        return text.isEmpty() ? QStringLiteral("User%1").arg(section - cUser1 + 1) : text;
    }
    case cI1:
    case cI2:
    case cI3:
    case cI4:
        return QStringLiteral("Interm.%1").arg(section - cI1 + 1);
    case cV1:
    case cV2:
        return QStringLiteral("Speed%1").arg(section - cV1 + 1);
    case cHits:
        return QStringLiteral("Hits / S.");
    case cNota:
        //% "Note"
        return qtTrId("views.giri.nota");
    case cIdPass:
        return QStringLiteral("idPass");
    default:
        return {};
    }
}

} // namespace kvltime
