/*
 * Turns the entries of a race into rows of ready-made HTML texts, sorts them, and serves them to a
 * Qt view with colours, tooltips and bar values. Refresh copies the old texts, finds or makes a
 * row for the competitor in an occupied slot, writes the plain texts, sorts, and then writes the
 * texts that carry the row colour, because that colour depends on the final place. It ends by
 * signalling what changed. The cell texts are a cache from the last refresh, while tooltips,
 * greying and popup states are read live from the race through the slot stored in the row. The
 * rows and the id index must agree, so code that moves or erases rows rebuilds the index
 * afterwards.
 */
#include "RaceGridModel.h"

#include "ViewTexts.h"

#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <algorithm>

namespace kvltime {

using namespace kvl;

namespace {

// For this long after an entry's lastTick, InfoText shows the LAP box in place of the percentage.
constexpr int kLapBoxMs = 2000;

// Grid rows are numbered with the header as row 0: the first data row is odd.
bool EvenRow(int row) {
    // Row 0 gives 1 % 2 = 1 and is odd; row 1 gives 2 % 2 = 0 and is the first to take the even
    // colour.
    return (row + 1) % 2 == 0;
}

// The text goes in as HTML, so a caller with free text must escape it first. Both values are
// filled in by one arg call, so a percent sign in the text is not taken for a place marker.
QString Centred(const QString& color, const QString& text) {
    return QStringLiteral("<P align=\"center\"><FONT color=\"%1\">%2</FONT></P>").arg(color, text);
}

// "h:nn:ss" of a day-fraction duration; the hours are not wrapped at a day.
QString ClockText(double days) {
    // A negative duration is shown as 0:00:00. One and a half days are 129600000 ms and give
    // 36:00:00.
    const int64_t ms = std::max<int64_t>(0, DaysToMs(days));
    return QStringLiteral("%1:%2:%3")
        .arg(ms / 3600000)
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
}

// Zero stands for no speed and gives a blank, which lessThan sorts to the end.
QString SpeedText(float v) {
    return v == 0 ? QString() : QString::number(double(v), 'f', 1);
}

QString TimeOrEmpty(double days) {
    return days == 0 ? QString() : TimeText(days);
}

// One number carries two kinds of gap: from 1 upwards its whole part is a count of laps, below 1
// it is a time as a fraction of a day. So 3.0 gives "Lp  3". A gap of exactly zero gives the
// caller's own text.
QString GapPart(double gap, const QString& zero) {
    if (gap == 0)
        return zero;
    if (gap >= 1)
        return QString::asprintf("Lp %2d", int(gap));
    return TimeText(gap);
}

// Up to four whole numbers as "%d %d %d %d" reads them from the text with "." and ":" as blanks.
int ScanNumbers(const QString& text, std::array<int64_t, 4>& v) {
    // Reading stops at the first thing that is no number, and entries of v past the returned count
    // are left as they were. "1:02.345" gives 1, 2 and 345 and returns 3.
    int n = 0;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (n < 4) {
        while (i < size && (text[i].isSpace() || text[i] == u'.' || text[i] == u':'))
            ++i;
        qsizetype j = i;
        if (j < size && (text[j] == u'-' || text[j] == u'+'))
            ++j;
        const qsizetype digits = j;
        int64_t value = 0;
        // Twelve digits at most keep the later sum within 64 bits: even 999999999999 hours are
        // about 3.6e18 ms, below the limit of about 9.2e18. Further digits would be read as the
        // next number.
        while (j < size && text[j].isDigit() && j - digits < 12)
            value = value * 10 + text[j++].digitValue();
        // No digit was found, perhaps after a lone sign, so the scan ends without counting it.
        if (j == digits)
            break;
        v[size_t(n++)] = i < size && text[i] == u'-' ? -value : value;
        i = j;
    }
    return n;
}

// Milliseconds of a time text; false for a text that is no valid time.
bool TimeValue(const QString& text, int64_t* ms) {
    // The numbers are matched from the right, the last one being milliseconds. "1:02.345" has
    // three, so it is 1 minute, 2 seconds and 345 ms, or 62345 ms.
    std::array<int64_t, 4> v{};
    const int n = ScanNumbers(text, v);
    int64_t hours = 0, minutes = 0, seconds = 0, millis = 0;
    switch (n) {
    // A text that does not begin with a number counts as a valid time of zero.
    case 0:
        *ms = 0;
        return true;
    case 1:
        millis = v[0];
        break;
    case 2:
        seconds = v[0], millis = v[1];
        break;
    case 3:
        minutes = v[0], seconds = v[1], millis = v[2];
        break;
    default:
        hours = v[0], minutes = v[1], seconds = v[2], millis = v[3];
        break;
    }
    // Hours have no upper limit. When a smaller unit is out of range, ms is left untouched.
    if (minutes >= 60 || seconds >= 60 || millis >= 1000)
        return false;
    *ms = ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
    return true;
}

// Text that is not entirely a number counts as 0, so "12A" sorts level with "0".
double NumberOf(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

bool Blank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

RaceGridModel::RaceGridModel(RaceRecords& records, QObject* parent)
    : QAbstractTableModel(parent), r_(records) {
    // The model starts with one empty row of id 0, which the first Refresh gives to the first
    // entry it finds. The records are held by reference and must outlive the model.
    rows_.emplace_back();
}

void RaceGridModel::SetPalette(const ConsolePalette& palette) {
    palette_ = palette;
    // SortRaceGrid can leave no rows at all, and the last index would then be -1.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, ColumnCount - 1));
}

// --- texts ---

QString RaceGridModel::InfoText(const type_gara& g, const type_pilota& e, uint32_t now,
                                Rgb rowColor) {
    // The tests below run in order of priority: finished, pit, overdue, cut, start, the LAP box,
    // and last the percentage. Moving one changes which state hides the others.
    if (!g.inCorso || g.fineGara)
        return {};
    const int64_t bestMs = DaysToMs(e.bestLap);
    // The best lap is cut down to whole seconds, and one of 1000 ms or less counts as none. The
    // percentage is the part of it still to run: a best of 62345 ms gives b = 62000, and after
    // 31000 ms p is 31000 * 100 / 62000 = 50.
    const int64_t b = bestMs > 1000 ? bestMs / 1000 * 1000 : 0;
    const int64_t elapsed = TickDiff(now, e.lastTick);
    const int64_t p = b > 0 ? (b - elapsed) * 100 / b : 0;
    if (e.finished)
        return Centred(QStringLiteral("clRed"), QStringLiteral("<B>STOP</B>"));
    if (e.pitState == 3)
        return Centred(QStringLiteral("clGreen"), QStringLiteral("Pit Lap"));
    if (e.pitState == 1)
        return Centred(QStringLiteral("clYellow"), QStringLiteral("Pit In"));
    if (e.pitState == 2)
        return Centred(QStringLiteral("clYellow"), QStringLiteral("Pit Out"));
    // The word disappears once three best laps have passed. With b = 62000 that is at 186000 ms;
    // with no usable best lap the cell is blank at once.
    if (e.overdue)
        return elapsed < 3 * b ? Centred(QStringLiteral("clFuchsia"), QStringLiteral("<B>slow</B>"))
                               : QString();
    if (e.cut)
        return Centred(QStringLiteral("clYellow"), QStringLiteral("<B>cut</B>"));
    // The entry is under way but has not completed a lap yet.
    if (e.laps == 0 && (e.lapStarted || e.totalTime != 0))
        return Centred(QStringLiteral("clWhite"), QStringLiteral("Start"));
    if (elapsed < kLapBoxMs)
        return Centred(QStringLiteral("clBlack"), QStringLiteral("<B>LAP</B>"));
    // Covers both an entry without a usable best lap and one that has used up its best lap time.
    if (p < 1)
        return {};
    // BarValue reads this number back, so the "> " and the two digits after it must stay. Two
    // digits are enough: the LAP test has taken the first 2000 ms, so p is at most 99. The number
    // is drawn in the row colour and so blends into the background.
    return QStringLiteral("<FONT color=\"%1\"> %2 </FONT>")
        .arg(HexColor(rowColor))
        .arg(p, 2, 10, QLatin1Char('0'));
}

int RaceGridModel::BarValue(const QString& infoText) {
    // The LAP box means a full bar and holds no number, so it is tested first.
    if (infoText.contains(QLatin1String("LAP")))
        return 100;
    // The percentage text from InfoText has a blank after its tag, while the centred words follow
    // their tag directly and so give 0. "> 05 " gives 5.
    const qsizetype at = infoText.indexOf(QLatin1String("> "));
    if (at < 0)
        return 0;
    bool ok = false;
    const int v = infoText.mid(at + 2, 2).trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString RaceGridModel::HitsText(int hits, int strength, const TSetup& s, const ConsolePalette& p,
                                Rgb rowColor) {
    const auto [h, st] = SignalParts(hits, strength, s, p, rowColor);
    const auto font = [](const SignalPart& x) {
        return QStringLiteral("<FONT color= \"%1\" %2>%3%4%5</FONT>")
            .arg(HexColor(x.font), x.attr, x.open, x.text, x.close);
    };
    // With both parts empty the cell is blank; with no strength the hits stand alone, without the
    // slash.
    if (h.text.isEmpty() && st.text.isEmpty())
        return {};
    if (st.text.isEmpty())
        return QStringLiteral("<P align=\"center\">") + font(h) + QStringLiteral("</P>");
    return QStringLiteral("<P align=\"center\">") + font(h) + QStringLiteral(" / ") + font(st) +
           QStringLiteral("</P>");
}

QString RaceGridModel::GapText(const type_pilota& e) {
    if (e.position == 1)
        return QStringLiteral("Lead");
    // The gap to the leader comes first, then the one to the entry ahead. Gaps of 2 and 0 give "Lp
    // 2 / -".
    const QString t = GapPart(e.gapLeader, QString()) + QStringLiteral(" / ") +
                      GapPart(e.gapPrev, QStringLiteral("-"));
    // With neither gap known, the bare separators are replaced by a blank cell.
    if (t == QLatin1String(" / ") || t == QLatin1String(" / -"))
        return {};
    return t;
}

QString RaceGridModel::PitText(const type_gara& g, const type_pilota& e) {
    QString pitTime;
    if (e.pitTime != 0) {
        // An entry time without an exit time means the stop is still running, so it is shown in
        // bold and to a tenth: 83456 ms gives 1:23.4. The tenth is cut off, not rounded. A
        // finished stop gets the normal time text.
        if (e.pitInUs != 0 && e.pitOutUs == 0) {
            const int64_t ms = DaysToMs(e.pitTime);
            pitTime = QStringLiteral("(<B>%1:%2.%3</B>)")
                          .arg(ms / 60000)
                          .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                          .arg(ms / 100 % 10);
        } else {
            pitTime = QLatin1Char('(') + TimeText(e.pitTime) + QLatin1Char(')');
        }
    }
    const QString stops = e.pitStops < 1 ? QString() : QStringLiteral("<B>%1)</B>").arg(e.pitStops);
    if (g.has(hoTeamRace)) {
        const auto dayTime = [](int64_t us) {
            return us == 0 ? QStringLiteral("--:--:--")
                           : DecoderTimeText(us, QStringLiteral("hh:mm:ss"));
        };
        // The exit time stays dashed as long as there is no pit time, even if pitOutUs is set. It
        // is shown in bold when the driver changed.
        const QString out = pitTime.isEmpty() ? QStringLiteral("--:--:--") : dayTime(e.pitOutUs);
        const QString bold = e.driverChanged ? QStringLiteral("<B>") : QString();
        const QString unbold = e.driverChanged ? QStringLiteral("</B>") : QString();
        return QStringLiteral("<P align=\"center\">%1 <FONT color=\"clRed\">%2</FONT>/<FONT "
                              "color=\"clGreen\">%3%4%5</FONT> %6</P>")
            .arg(stops, dayTime(e.pitInUs), bold, out, unbold, pitTime);
    }
    // Outside a team race the cell holds just the two times of day; the stop count and the pit
    // time built above are not used.
    return Centred(QStringLiteral("clYellow"), TimeOfDayText(e.pitInTime) + QStringLiteral(" / ") +
                                                   TimeOfDayText(e.pitOutTime));
}

QString RaceGridModel::DriverText(const type_pilota& e) {
    if (e.stintTime == 0)
        return {};
    // The first clock is the current stint. The second adds driverTime to it, so it grows with the
    // running stint.
    return QStringLiteral("<FONT color=\"clGreen\">%1</FONT>.<FONT color=\"clRed\">%2</FONT> %3 %4")
        .arg(e.stint)
        .arg(e.totStint)
        .arg(ClockText(e.stintTime), ClockText(e.stintTime + e.driverTime));
}

void RaceGridModel::writeTexts(Row& r, const type_pilota& e, bool timesOnly) {
    const type_gara& g = r_.gara;
    auto& c = r.cells;
    c[colState] = QString::number(r.state);
    c[colSlot] = QString::number(r.slot);
    c[colTPilota] = DriverText(e);
    c[colPit] = PitText(g, e);
    // The cells below keep their texts from the last full refresh. colId is not written here at
    // all: Refresh sets it when a row gets its id.
    if (timesOnly)
        return;
    c[colPos] = e.position == 0 ? QString() : QString::asprintf("%2d", e.position);
    // Cell texts are HTML, so a "<" in a name or team would otherwise be taken for a tag.
    c[colNome] = EscapeHtml(e.nome);
    c[colTeam] = EscapeHtml(e.team);
    c[colClasse] = EscapeHtml(e.classe);
    c[colCateg] = EscapeHtml(e.categ);
    c[colUser1] = EscapeHtml(e.user1);
    c[colUser2] = EscapeHtml(e.user2);
    c[colNum] = EscapeHtml(e.numGara);
    // A correction cannot push the count below zero: 3 laps with a correction of -5 show 0. An
    // entry with no laps shows 0 once it has started and a blank before, which puts it last when
    // sorting by laps.
    if (e.laps > 0)
        c[colGiri] = QString::asprintf("%3d", std::max(0, e.laps + e.lapCorrection));
    else
        c[colGiri] = e.lapStarted || e.totalTime != 0 ? QStringLiteral("  0") : QString();
    r.lapsComment = e.lapCorrection != 0 ? QString::number(e.lapCorrection) : QString();
    c[colBest] = TimeOrEmpty(e.bestLap);
    r.bestComment = e.tooFast || e.tooSlow ? QStringLiteral("Min Max") : QString();
    c[colLast] = TimeOrEmpty(e.lastLap);
    if (e.bestAverage == 0) {
        c[colMedia].clear();
    } else {
        const int64_t ms = DaysToMs(e.bestAverage);
        // The text holds the part below one hour, and red marks that at least an hour was cut off.
        // An average of 3723000 ms shows the text for 123000 ms in red.
        c[colMedia] = TimeText(MsToDays(ms % 3600000));
        if (ms >= 3600000)
            c[colMedia] = Centred(QStringLiteral("clRed"), c[colMedia]);
    }
    if (e.totalTime == 0) {
        c[colTempo].clear();
    } else {
        const double total = std::max(0.0, e.totalTime + MsToDays(e.timeCorrectionMs));
        c[colTempo] = TimeText(total - MsToDays(g.pausedMs));
    }
    // The correction is kept in milliseconds but noted in whole seconds, so 5000 gives "5".
    r.timeComment =
        e.timeCorrectionMs != 0 ? QString::number(e.timeCorrectionMs / 1000) : QString();
    // While the current value is 0 the previous one stays visible; colSp1 does the same. The other
    // sectors and colSp2 go blank.
    c[colInt1] = TimeOrEmpty(e.sector1 != 0 ? e.sector1 : e.sector1Prev);
    c[colInt2] = TimeOrEmpty(e.sector2);
    c[colInt3] = TimeOrEmpty(e.sector3);
    c[colInt4] = TimeOrEmpty(e.sector4);
    c[colSp1] = SpeedText(e.speed1 != 0 ? e.speed1 : e.speed1Prev);
    c[colSp2] = SpeedText(e.speed2);
    c[colTopSp] = SpeedText(e.topSpeed);
    c[colGap] = GapText(e);
}

void RaceGridModel::writeColoredTexts(Row& r, const type_pilota& e, int row, bool timesOnly,
                                      uint32_t now) {
    // The row number must be the final one, because rowColor alternates by place and its result is
    // written into the text.
    r.cells[colInfo] = InfoText(r_.gara, e, now, rowColor(row));
    if (!timesOnly)
        r.cells[colHits] = HitsText(e.hits, e.strength, r_.setup, palette_, rowColor(row));
}

// --- refresh ---

void RaceGridModel::Refresh(bool timesOnly) {
    // One clock reading serves all rows, so their percentages belong to the same moment.
    const uint32_t now = TickCount();
    const type_gara& g = r_.gara;
    for (Row& row : rows_) {
        // The copy must be taken before any text is written, since the end of Refresh compares
        // against it.
        row.prev = row.cells;
        row.prevState = row.state;
    }
    // Ids are kept rather than row numbers or references: adding a row can move the vector's
    // storage, and sorting changes the numbers.
    std::vector<int> touched; // ids
    for (int slot = 0; slot < kMaxEntries; ++slot) {
        const type_pilota& e = g.entries[size_t(slot)];
        if (e.idNome == 0)
            continue;
        int row = rowOfId(e.idNome);
        if (row < 0) {
            // An empty row, such as the one Clear leaves, is filled before a new one is added.
            const auto freeRow =
                std::find_if(rows_.begin(), rows_.end(), [](const Row& x) { return x.id == 0; });
            if (freeRow != rows_.end()) {
                row = int(freeRow - rows_.begin());
            } else {
                row = int(rows_.size());
                beginInsertRows({}, row, row);
                rows_.emplace_back();
                endInsertRows();
            }
            rows_[size_t(row)].id = e.idNome;
            rows_[size_t(row)].cells[colId] = QString::number(e.idNome);
            // The id is indexed at once, so a later slot with the same id writes to this row
            // instead of taking another.
            rowOfId_[e.idNome] = row;
        }
        Row& r = rows_[size_t(row)];
        r.slot = slot;
        // Low battery wins when both conditions hold.
        r.state = e.batLow ? rsLowBattery : e.doubleLapMark ? rsAlarm : rsNormal;
        writeTexts(r, e, timesOnly);
        touched.push_back(e.idNome);
    }
    // This must come between the two writing passes, as the coloured texts need the final row
    // numbers.
    sortRows();
    for (int id : touched) {
        const int row = rowOfId(id);
        Row& r = rows_[size_t(row)];
        writeColoredTexts(r, g.entries[size_t(r.slot)], row, timesOnly, now);
        if (r.state != r.prevState) {
            // The row colour changed: every cell repaints.
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
            continue;
        }
        // One signal covers the span from the first to the last changed cell, so changes in
        // columns 5 and 25 also repaint those between. The old texts moved with their row in the
        // sort, so an entry is compared with itself.
        int first = -1, last = -1;
        for (int c = 0; c < ColumnCount; ++c)
            if (r.cells[size_t(c)] != r.prev[size_t(c)]) {
                if (first < 0)
                    first = c;
                last = c;
            }
        if (first >= 0)
            emit dataChanged(index(row, first), index(row, last));
    }
}

void RaceGridModel::Clear() {
    beginResetModel();
    rows_.clear();
    // The grid keeps one row with id 0, which the next Refresh reuses.
    rows_.emplace_back();
    rows_.back().cells[colId] = QStringLiteral("0");
    rowOfId_.clear();
    endResetModel();
}

void RaceGridModel::SortRaceGrid() {
    const type_gara& g = r_.gara;
    bool removed = false;
    for (int row = 0; row < int(rows_.size());) {
        const int id = rows_[size_t(row)].id;
        // Rows with id 0 are dropped as well, so the grid can end up empty.
        const bool inRace =
            id != 0 && std::any_of(g.entries.begin(), g.entries.end(),
                                   [id](const type_pilota& e) { return e.idNome == id; });
        if (inRace) {
            ++row;
            continue;
        }
        // The row number is not advanced after an erase, because the next row has moved into this
        // place.
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        endRemoveRows();
        removed = true;
    }
    // Erasing shifted the rows behind it, so the index is wrong until this call, and sortRows does
    // not rebuild it when the order stays the same.
    rebuildIndex();
    if (removed)
        sortRows();
}

// --- sorting ---

bool RaceGridModel::CanSort(int column) {
    // colGap is refused here although StyleOf gives it a style.
    return column != colN && column != colInfo && column != colHits && column != colGap &&
           column != colPit && column >= 0 && column < ColumnCount;
}

RaceGridModel::SortStyle RaceGridModel::StyleOf(int column) {
    switch (column) {
    case colN:
    case colInfo:
    case colHits:
    case colPit:
        return SortStyle::None;
    case colPos:
    case colNum:
    case colGiri:
    case colSp1:
    case colSp2:
    case colTopSp:
        return SortStyle::Numeric;
    case colNome:
    case colClasse:
    case colCateg:
    case colUser1:
    case colUser2:
        return SortStyle::Alphabetic;
    case colTPilota:
    case colTempo:
    case colLast:
    case colBest:
    case colMedia:
    case colInt1:
    case colInt2:
    case colInt3:
    case colInt4:
    case colGap:
        return SortStyle::Time;
    // Covers colTeam and the state, id and slot columns, which are compared as plain text with
    // case.
    default:
        return SortStyle::Default;
    }
}

// Values are compared, not characters: "59.900" is 59900 ms and comes before "1:00.100" at 60100
// ms, though "1" sorts before "5" as text.
int RaceGridModel::CompareTimeTexts(const QString& a, const QString& b) {
    int64_t va = 0, vb = 0;
    if (!TimeValue(a, &va) || !TimeValue(b, &vb))
        return 0;
    return va < vb ? -1 : va > vb ? 1 : 0;
}

void RaceGridModel::sort(int column, Qt::SortOrder order) {
    // A refused column leaves the current sort column and direction in force.
    if (!CanSort(column))
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    sortRows();
}

bool RaceGridModel::lessThan(const Row& a, const Row& b) const {
    const QString& x = a.cells[size_t(sortColumn_)];
    const QString& y = b.cells[size_t(sortColumn_)];
    // Blank cells go last whichever the direction.
    const bool bx = Blank(x), by = Blank(y);
    // Returning here, before the direction is applied, is what keeps blanks at the end. Two blanks
    // count as equal.
    if (bx || by)
        return !bx && by;
    int c = 0;
    switch (StyleOf(sortColumn_)) {
    case SortStyle::Numeric: {
        const double u = NumberOf(x), v = NumberOf(y);
        c = u < v ? -1 : u > v ? 1 : 0;
        break;
    }
    case SortStyle::Alphabetic:
        c = QString::compare(x, y, Qt::CaseInsensitive);
        break;
    case SortStyle::Time:
        c = CompareTimeTexts(x, y);
        break;
    case SortStyle::Default:
        c = QString::compare(x, y);
        break;
    case SortStyle::None:
        return false;
    }
    // Descending order tests for greater instead of negating the result, so equal rows give false
    // both ways, as std::stable_sort requires.
    return sortOrder_ == Qt::AscendingOrder ? c < 0 : c > 0;
}

bool RaceGridModel::sortRows() {
    // Row numbers are sorted first, not the rows, so an unchanged order costs no moves and no
    // signals. Afterwards order[i] is the old number of the row that belongs at place i.
    std::vector<int> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // A stable sort: rows that compare equal (and texts that are no valid time) keep their order.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return lessThan(rows_[size_t(a)], rows_[size_t(b)]); });
    bool moved = false;
    for (size_t i = 0; i < order.size() && !moved; ++i)
        moved = order[i] != int(i);
    if (!moved)
        return false;
    // Qt requires this signal before the rows move, and the persistent indexes must be changed
    // before layoutChanged. Otherwise selections would stay with the place instead of the entry.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(order.size());
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // This is the reverse of order, from old place to new: an order of 2, 0, 1 gives 1, 2, 0.
        newRowOf[size_t(order[i])] = int(i);
        sorted.push_back(std::move(rows_[size_t(order[i])]));
    }
    rows_ = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after << index(newRowOf[size_t(i.row())], i.column());
    changePersistentIndexList(before, after);
    // The index is rebuilt before the signal, so a receiver that looks up a row by id already gets
    // the new place.
    rebuildIndex();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

void RaceGridModel::rebuildIndex() {
    // Rows with id 0 are left out, so rowOfId(0) gives -1.
    rowOfId_.clear();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id != 0)
            rowOfId_.emplace(rows_[i].id, int(i)); // the first row of an id wins
}

// --- reading ---

QString RaceGridModel::cell(int row, int column) const {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= ColumnCount)
        return {};
    // The number is worked out on reading and not stored, so it stays right after a sort.
    if (column == colN)
        return QString::number(row + 1);
    return rows_[size_t(row)].cells[size_t(column)];
}

QString RaceGridModel::comment(int row, int column) const {
    if (row < 0 || row >= int(rows_.size()))
        return {};
    const Row& r = rows_[size_t(row)];
    switch (column) {
    case colGiri:
        return r.lapsComment;
    case colTempo:
        return r.timeComment;
    case colBest:
        return r.bestComment;
    default:
        return {};
    }
}

int RaceGridModel::idOfRow(int row) const {
    // A row out of range gives 0, the same as an empty row.
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].id : 0;
}

int RaceGridModel::slotOfRow(int row) const {
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].slot : -1;
}

int RaceGridModel::rowOfId(int id) const {
    const auto it = rowOfId_.find(id);
    return it == rowOfId_.end() ? -1 : it->second;
}

// The id is checked in the live race as well, because the slot may have been emptied since the
// last Refresh. Callers must be ready for null.
const type_pilota* RaceGridModel::entryOfRow(int row) const {
    const int slot = slotOfRow(row);
    if (slot < 0 || slot >= kMaxEntries || r_.gara.entries[size_t(slot)].idNome == 0)
        return nullptr;
    return &r_.gara.entries[size_t(slot)];
}

Rgb RaceGridModel::rowColor(int row) const {
    // A state colour replaces the alternating one. A row out of range counts as normal.
    const int state = row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].state : rsNormal;
    if (state == rsLowBattery)
        return palette_.lowBattery;
    if (state == rsAlarm)
        return palette_.alarm;
    return EvenRow(row) ? kEvenRowColor : palette_.grid;
}

bool RaceGridModel::barShown() const {
    const type_gara& g = r_.gara;
    return !g.idBatt.isEmpty() && g.inCorso && !g.fineGara;
}

// Apart from the two correction notes, which come from the cached row, the values are read live
// from the entry.
QString RaceGridModel::hint(int row, int column) const {
    const type_pilota* e = entryOfRow(row);
    if (!e)
        return {};
    switch (column) {
    case colNome: {
        QString t = QStringLiteral("<FONT color=\"clWhite\">Transp:");
        if (e->transp[0] != 0)
            t += QStringLiteral(" %1").arg(e->transp[0]);
        for (size_t i = 1; i < e->transp.size(); ++i)
            if (e->transp[i] != 0)
                t += QStringLiteral("<BR>%1").arg(e->transp[i]);
        if (e->display != 0)
            t += QStringLiteral("<BR><BR>Display: %1").arg(e->display);
        return t + QStringLiteral("</FONT>");
    }
    case colGiri: {
        const QString c = comment(row, column);
        //% "Laps / time correction"
        return c.isEmpty() ? QString() : qtTrId("views.IDS47") + QStringLiteral(": ") + c;
    }
    case colTempo: {
        const QString c = comment(row, column);
        //% "Time correction (sec)"
        return c.isEmpty() ? QString() : qtTrId("views.IDS51") + QStringLiteral(": ") + c;
    }
    case colBest: {
        QStringList lines;
        // Ranks 2 to 5 are at indexes 1 to 4, and a time of zero is left out.
        for (size_t rank = 2; rank <= 5; ++rank)
            if (e->bestLaps[rank - 1] != 0)
                lines << QStringLiteral("%1: %2").arg(rank).arg(TimeText(e->bestLaps[rank - 1]));
        return QStringLiteral("<FONT color=\"clWhite\">") + lines.join(QStringLiteral("<BR>")) +
               QStringLiteral("</FONT>");
    }
    case colTopSp:
        return e->topSpeedLap == 0 ? QString() : QStringLiteral("at lap: %1").arg(e->topSpeedLap);
    default:
        return {};
    }
}

RaceGridModel::PopupState RaceGridModel::POP_garaPopup(int row) const {
    const type_gara& g = r_.gara;
    PopupState s;
    const bool loaded = !g.idBatt.isEmpty();
    // These three depend on a loaded race alone and are set even with no row selected. The ticks
    // and the alarm item need an entry and otherwise stay false.
    s.assign = s.correction = s.remove = loaded;
    if (const type_pilota* e = entryOfRow(row)) {
        s.dsqChecked = e->flDSQ;
        s.hiddenChecked = e->flNoTempi;
        s.alarm = e->doubleLapMark && (g.inCorso || loaded);
    }
    return s;
}

int RaceGridModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gives 0, as Qt expects.
    return parent.isValid() ? 0 : int(rows_.size());
}

int RaceGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

Qt::ItemFlags RaceGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant RaceGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const int row = index.row(), column = index.column();
    const Row& r = rows_[size_t(row)];
    switch (role) {
    case Qt::DisplayRole:
        return cell(row, column);
    case Qt::ToolTipRole: {
        const QString h = hint(row, column);
        return h.isEmpty() ? QVariant() : QVariant(h);
    }
    case Qt::TextAlignmentRole:
        if (column == colNome && r.id >= 0)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    case CommentRole: {
        const QString c = comment(row, column);
        return c.isEmpty() ? QVariant() : QVariant(c);
    }
    case SlotRole:
        return r.slot;
    case BarRole:
        // -1 means that no bar is drawn, unlike 0, which is an empty bar.
        if (column != colInfo || !barShown() || !entryOfRow(row))
            return -1;
        return BarValue(r.cells[colInfo]);
    // These roles leave the switch and are answered by the colour code below it.
    case BackgroundColorRole:
    case TextColorRole:
    case FontStyleRole:
        break;
    default:
        return {};
    }
    // Colours of the data cells.
    const type_pilota* e = entryOfRow(row);
    // Grey comes before the column colours, so a disqualified entry or one with flNoTempi set also
    // loses the green and yellow of its cells.
    const bool grey = e && (e->flDSQ || e->flNoTempi);
    const bool placeholder = r.id < 0;
    if (role == BackgroundColorRole) {
        // A row with a negative id is marked in its name cell: by a yellow background in the light
        // palette, and by a light blue text in the dark one.
        if (!grey && placeholder && column == colNome && !palette_.dark)
            return uint(0xFFFF00);
        return uint(rowColor(row));
    }
    if (role == FontStyleRole)
        return grey ? int(cfRegular) : QVariant();
    if (grey)
        return uint(0x808080);
    if (column == colBest || column == colTopSp)
        return uint(0x00FF00);
    if (column == colNum)
        return uint(0xFFFF00);
    if (column == colNome && placeholder && palette_.dark)
        return uint(0xA6CAF0);
    return uint(palette_.gridFont);
}

QVariant RaceGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and sections out of range are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::ToolTipRole && section == colMedia)
        //% "Average on %1 laps"
        return qtTrId("views.IDS_4").arg(r_.gara.nMedia);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colN:
        return QStringLiteral("n.");
    case colPos:
        return QStringLiteral("Pos.");
    case colNum:
        return QStringLiteral("Num");
    case colNome:
        //% "Name"
        return qtTrId("views.gara.name");
    case colTeam:
        return QStringLiteral("Team");
    case colTPilota:
        //% "T. driver"
        return qtTrId("views.gara.driver");
    case colGiri:
        //% "Laps"
        return qtTrId("views.gara.laps");
    case colTempo:
        //% "Time"
        return qtTrId("views.gara.time");
    case colInfo:
        return QStringLiteral("Info");
    case colLast:
        return QStringLiteral("Last");
    case colBest:
        return QStringLiteral("Best");
    case colClasse:
        //% "Class"
        return qtTrId("views.gara.class");
    case colCateg:
        return QStringLiteral("Categ.");
    case colUser1:
    case colUser2: {
        // The two user columns are neighbours, so the difference gives index 0 or 1. Without a
        // configured title they read User1 and User2.
        const QString text = r_.setup.textUser[size_t(section - colUser1)];
        return text.isEmpty() ? QStringLiteral("User%1").arg(section - colUser1 + 1) : text;
    }
    case colMedia:
        //% "Average"
        return qtTrId("views.gara.average");
    case colInt1:
    case colInt2:
    case colInt3:
    case colInt4:
        // Relies on the four sector columns following one another in the enum: colInt3 gives
        // "Int.3".
        return QStringLiteral("Int.%1").arg(section - colInt1 + 1);
    case colSp1:
        return QStringLiteral("Sp.1");
    case colSp2:
        return QStringLiteral("Sp.2");
    case colTopSp:
        return QStringLiteral("Top sp.");
    case colHits:
        return QStringLiteral("Hits / S.");
    case colGap:
        return QStringLiteral("Gap 1\u00B0 / r.");
    case colPit:
        return QStringLiteral("Pit (In/Out)");
    // The state, id and slot columns have no title.
    default:
        return QString();
    }
}

} // namespace kvltime
