/*
 * Shows the stored passings through a cache of row blocks, so memory use does not follow the size
 * of the table. A row number is a position in the order usRx, rowid, and the model has no rows
 * until Reload or CheckNewRows has counted them. A cell request goes from data to passing and on
 * to block, which answers from the cache or runs a query. A failed read goes through fail to
 * lastError_ and readFailed, and the cells concerned show a default passing.
 */
#include "PassingsModel.h"

#include "ViewTexts.h"

#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdlib>

namespace kvltime {

using namespace kvl;

namespace {

// Row r is at position r % 256 of block r / 256; with 64 blocks kept, at most 16384 rows are held.
constexpr int kBlockRows = 256;
constexpr int kBlocksKept = 64;
constexpr int kResyncAlarmMs = 60;

// Read takes these by position, so a column added or moved here must be added or moved there too.
const QString kColumns =
    QStringLiteral("idx, orario, usRx, tempo, volt, tick, nDeco, progDeco, transp, hits, "
                   "strength, temp, batLow");

const PassingsModel::Passing kNone{};

PassingsModel::Passing Read(const QSqlQuery& q) {
    PassingsModel::Passing p;
    p.idx = q.value(0).toString();
    p.orario = q.value(1).toString();
    p.usRx = q.value(2).toLongLong();
    p.tempo = q.value(3).toDouble();
    p.volt = q.value(4).toDouble();
    p.tick = uint32_t(q.value(5).toLongLong());
    p.nDeco = q.value(6).toInt();
    p.progDeco = q.value(7).toInt();
    p.transp = q.value(8).toInt();
    p.hits = q.value(9).toInt();
    p.strength = q.value(10).toInt();
    p.temp = q.value(11).toInt();
    p.batLow = q.value(12).toBool();
    return p;
}

// Splits milliseconds by division and remainder. Hours wrap at 24, so 90061001 ms, a little over
// 25 hours, gives 01:01:01.001.
QString MsText(int64_t ms) {
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000 % 24, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The test is on the whole part: 0.9 truncates to 0 and gives a blank, 1.2 gives the text.
QString PositiveText(double value, const QString& text) {
    return int64_t(value) > 0 ? text : QString();
}

} // namespace

PassingsModel::PassingsModel(RaceRecords& records, const QSqlDatabase& db, QObject* parent)
    : QAbstractTableModel(parent), r_(records), db_(db) {}

PassingsModel::~PassingsModel() = default;

void PassingsModel::fail(const QString& text) const {
    // Every cell of the grid may ask for a block: one failure is said once, until a read succeeds.
    if (text == lastError_)
        return;
    // Stored before the signal goes out, so a slot that causes the same failure again does not
    // signal a second time.
    lastError_ = text;
    emit const_cast<PassingsModel*>(this)->readFailed(text);
}

// The query runs before the reset and its results wait in locals. If it fails they stay 0 and the
// model becomes empty, as it does for an empty table.
void PassingsModel::Reload() {
    QSqlQuery q(db_);
    int count = 0;
    qint64 lastRowid = 0;
    int64_t lastUsRx = 0;
    if (q.exec(QStringLiteral("SELECT COUNT(*), MAX(rowid), MAX(usRx) FROM passaggi")) &&
        q.next()) {
        count = q.value(0).toInt();
        lastRowid = q.value(1).toLongLong();
        lastUsRx = q.value(2).toLongLong();
        lastError_.clear();
    } else {
        fail(q.lastError().text());
    }
    beginResetModel();
    count_ = count;
    lastRowid_ = lastRowid;
    lastUsRx_ = lastUsRx;
    blocks_.clear();
    blockOrder_.clear();
    endResetModel();
}

// Looks only at rowids above the highest one seen. With lastUsRx_ at 5000, new rows at 5000 and
// 5200 are appended, since equal times are ordered by rowid; one at 4990 leads to Reload.
bool PassingsModel::CheckNewRows() {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral(
        "SELECT COUNT(*), MIN(usRx), MAX(usRx), MAX(rowid) FROM passaggi WHERE rowid > :last"));
    q.bindValue(QStringLiteral(":last"), lastRowid_);
    if (!q.exec() || !q.next()) {
        fail(q.lastError().text());
        return false;
    }
    lastError_.clear();
    const int added = q.value(0).toInt();
    if (added == 0)
        return false;
    if (q.value(1).toLongLong() < lastUsRx_) {
        // A decoder behind the others: the new rows belong somewhere in the middle.
        Reload();
        return true;
    }
    // Qt wants the range announced before rowCount changes, so count_ is raised only after this
    // call.
    beginInsertRows({}, count_, count_ + added - 1);
    // The last block may have been read short.
    const int lastBlock = count_ / kBlockRows;
    // With count_ at 300, block 1 holds 44 rows and must be read again to show row 300. Earlier
    // blocks stay valid because appending moves no row.
    blocks_.remove(lastBlock);
    std::erase(blockOrder_, lastBlock);
    count_ += added;
    lastUsRx_ = q.value(2).toLongLong();
    lastRowid_ = q.value(3).toLongLong();
    endInsertRows();
    return true;
}

// Null means a block past the end or a failed read; a failure is not cached, so the next cell
// tries again. The pointer leads into blocks_ and must not be held across another block call,
// Reload or CheckNewRows, which may change the hash.
const std::vector<PassingsModel::Passing>* PassingsModel::block(int number) const {
    const auto it = blocks_.constFind(number);
    if (it != blocks_.constEnd())
        return &*it;
    const int start = number * kBlockRows;
    const int n = std::min(kBlockRows, count_ - start);
    if (n <= 0)
        return nullptr;
    // Blocks in the second half are read from the end: the page mostly shows the latest rows.
    const bool fromEnd = start >= count_ / 2;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM passaggi ORDER BY usRx %2, rowid %2 LIMIT :n OFFSET "
                             ":offset")
                  .arg(kColumns, fromEnd ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    q.bindValue(QStringLiteral(":n"), n);
    // From the end, the offset counts the rows after the block. With 1000 rows, block 2 starts at
    // 512 and holds 256, so 1000 - 512 - 256 = 232 rows are skipped.
    q.bindValue(QStringLiteral(":offset"), fromEnd ? count_ - start - n : start);
    if (!q.exec()) {
        fail(q.lastError().text());
        return nullptr;
    }
    lastError_.clear();
    std::vector<Passing> rows;
    rows.reserve(size_t(n));
    while (q.next())
        rows.push_back(Read(q));
    // Both sort keys change direction together, so reversing gives exactly the ascending order,
    // ties included.
    if (fromEnd)
        std::reverse(rows.begin(), rows.end());
    // The block read longest ago is dropped; a cache hit does not renew its place.
    if (blockOrder_.size() >= size_t(kBlocksKept)) {
        blocks_.remove(blockOrder_.front());
        blockOrder_.erase(blockOrder_.begin());
    }
    blockOrder_.push_back(number);
    return &*blocks_.insert(number, rows);
}

// Row 600 is position 88 of block 2. The position is checked against the block's real size, as the
// query may return fewer rows than asked.
const PassingsModel::Passing& PassingsModel::passing(int row) const {
    if (row < 0 || row >= count_)
        return kNone;
    const std::vector<Passing>* b = block(row / kBlockRows);
    const size_t i = size_t(row % kBlockRows);
    return b && i < b->size() ? (*b)[i] : kNone;
}

QString PassingsModel::text(int row, int column) const {
    const Passing& p = passing(row);
    switch (column) {
    case cIdx:
        return p.idx;
    case cTick:
        return p.tick == 0 ? QString() : QString::number(p.tick);
    case cNDeco:
        return QString::number(p.nDeco);
    case cProgDeco:
        return p.progDeco > 0 ? QString::number(p.progDeco) : QString();
    case cTransp:
        return TransponderText(p.transp, false);
    case cTempo:
        return p.tempo == 0 ? QString() : MsText(DaysToMs(p.tempo));
    case cUsRx:
        return p.usRx == 0 ? QString() : DecoderDateTimeText(p.usRx);
    case cOrario: {
        const QDateTime t = FromStoredTimestamp(p.orario);
        return t.isValid() ? t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz")) : p.orario;
    }
    case cHits:
        return p.hits > 0 ? QString::number(p.hits) : QString();
    case cStrength:
        return p.strength > 0 ? QString::number(p.strength) : QString();
    case cVolt:
        return PositiveText(p.volt, QString::number(p.volt));
    case cTemp:
        return p.temp > 0 ? QString::number(p.temp) : QString();
    case cBatLow:
        return p.batLow ? QStringLiteral("Low") : QString();
    default:
        return {};
    }
}

// A line with offset 0 is left out, and its resync flag then has no effect. Offsets 0, -75 and 20
// give 2) 00:00:00.075 in red and 3) 00:00:00.020 plain: the sign is dropped and numbering starts
// at 1.
QString PassingsModel::HeaderText(const std::array<int32_t, kDecoderLines>& offsetsMs,
                                  const std::array<bool, kDecoderLines>& resync) {
    QString text;
    bool ry = false;
    for (int i = 0; i < kDecoderLines; ++i) {
        if (offsetsMs[size_t(i)] == 0)
            continue;
        const int64_t ms = std::llabs(int64_t(offsetsMs[size_t(i)]));
        const bool late = ms > kResyncAlarmMs;
        text += QStringLiteral("%1%2) %3%4   ")
                    .arg(late ? QStringLiteral("<B><FONT color=\"clRed\">") : QString())
                    .arg(i + 1)
                    .arg(MsText(ms), late ? QStringLiteral("</FONT></B>") : QString());
        ry = ry || resync[size_t(i)];
    }
    return ry ? QStringLiteral("<B>Ry</B>  ") + text : text;
}

int PassingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

int PassingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

Qt::ItemFlags PassingsModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant PassingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count_)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), column);
    case Qt::TextAlignmentRole:
        switch (column) {
        case cTick:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case cProgDeco:
        case cTempo:
        case cUsRx:
        case cOrario:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignCenter);
        }
    // Only hits and strength are marked, and only for transp above 3.
    case TextColorRole:
    case FontStyleRole: {
        const Passing& p = passing(index.row());
        if (p.transp <= 3 || (column != cHits && column != cStrength))
            return {};
        const TSetup& s = r_.setup;
        const int v = column == cHits ? p.hits : p.strength;
        const int limit1 = column == cHits ? s.hits1 : s.strength1;
        const int limit2 = column == cHits ? s.hits2 : s.strength2;
        // With limits 5 and 10, a value of 4 gets threshold1, 7 gets threshold2, and 0 or 11 gets
        // no mark.
        if (v <= 0 || v > std::max(limit1, limit2))
            return {};
        if (role == FontStyleRole)
            return int(cfBold);
        return uint(v <= limit1 ? palette_.threshold1 : palette_.threshold2);
    }
    default:
        return {};
    }
}

QVariant PassingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case cIdx:
        return QStringLiteral("id");
    case cTick:
        return QStringLiteral("tick");
    case cNDeco:
        return QStringLiteral("Rx");
    case cProgDeco:
        return QStringLiteral("prog. Rx");
    case cTransp:
        return QStringLiteral("transp");
    case cTempo:
        //% "time"
        return qtTrId("views.pass.tempo");
    case cUsRx:
        //% "Rx time"
        return qtTrId("views.pass.usRx");
    case cOrario:
        //% "hours"
        return qtTrId("views.pass.orario");
    case cHits:
        return QStringLiteral("hits");
    case cStrength:
        return QStringLiteral("strength");
    case cVolt:
        return QStringLiteral("volt");
    case cTemp:
        return QStringLiteral("temp");
    case cBatLow:
        return QStringLiteral("battery");
    default:
        return {};
    }
}

} // namespace kvltime
