/*
 * Recognises, parses and writes XTra text lines, and filters repeated passings. Received frames go
 * through LineText first, then IsPassing or IsHostTime picks the parser. The parsing functions
 * keep no state; only RepeatFilter remembers anything, namely the last time stored per
 * transponder.
 */
#include "XtraProtocol.h"

#include <cstdlib>

namespace kvl::decoders::xtra {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number (optional sign) at `pos`, moving `pos` past it; nullopt when there is none or
// it does not fit 64 bits.
std::optional<int64_t> NumberAt(const QByteArray& t, qsizetype& pos) {
    qsizetype i = pos;
    while (i < t.size() && t[i] == ' ')
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    const qsizetype start = i;
    int64_t v = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i) {
        // At most 18 digits are taken, leading zeros included, so the sum cannot overflow int64.
        // `pos` moves only on success.
        if (i - start >= 18)
            return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    if (i == start)
        return std::nullopt;
    pos = i;
    return negative ? -v : v;
}

} // namespace

QByteArray LineText(const QByteArray& frame) {
    return frame.left(frame.size() - 1);
}

QByteArray Command(const QByteArray& text) {
    // With the text cut at 193 characters, a command is at most 199 bytes long.
    return "#0:2" + text.left(MaxCommand) + "\r\n";
}

bool IsPassing(const QByteArray& text) {
    return text.contains("/S");
}

std::optional<Passing> ParsePassing(const QByteArray& text, QString* reason) {
    auto fail = [&](const QString& why) -> std::optional<Passing> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    // For "$/S123:\LAP0,0,4500,0,7,80*" the part kept is "123:\LAP0,0,4500,0,7,80": transponder
    // 123, time 4500, hits 7, strength 80.
    const qsizetype s = text.indexOf("/S");
    if (s < 0)
        return fail(QStringLiteral("no /S"));
    // The line's last character before CR and the one before it never belong to a field.
    const QByteArray part = text.mid(s + 2).chopped(std::min<qsizetype>(1, text.size() - s - 2));
    Passing p;
    const qsizetype colon = part.indexOf(':');
    {
        bool ok = false;
        // Without a colon the whole part would have to be the number, so such a line fails here or
        // at the \LAP test.
        const QByteArray number = part.left(colon < 0 ? part.size() : colon);
        p.transponder = number.toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("passing with a transponder that is not a number"));
    }
    const qsizetype lap = part.indexOf("\\LAP", colon < 0 ? 0 : colon);
    if (lap < 0)
        return fail(QStringLiteral("passing without \\LAP"));
    qsizetype pos = lap + 4;
    int64_t numbers[6] = {};
    int count = 0;
    // Ends at the first gap or missing comma and ignores what follows; the third number, the time,
    // is the last one required.
    while (count < 6) {
        const auto n = NumberAt(part, pos);
        if (!n)
            break;
        numbers[count++] = *n;
        if (pos >= part.size() || part[pos] != ',')
            break;
        ++pos;
    }
    if (count < 3)
        return fail(QStringLiteral("passing with %1 numbers after \\LAP").arg(count));
    // Checked before the cast, which would otherwise turn -1 into 4294967295.
    if (numbers[2] < 0 || numbers[2] > 0xFFFFFFFFll)
        return fail(QStringLiteral("passing time %1 out of range").arg(numbers[2]));
    p.timeMs = static_cast<uint32_t>(numbers[2]);
    if (count >= 5)
        p.hits = static_cast<int32_t>(numbers[4]);
    if (count >= 6)
        p.strength = static_cast<int32_t>(numbers[5]);
    return p;
}

bool IsHostTime(const QByteArray& text) {
    return !IsPassing(text) && text.contains("HOST TIME");
}

std::optional<int64_t> ParseHostTime(const QByteArray& text) {
    // Searches backwards: "$HOST TIME 12345*" gives 12345. The text must come from LineText, since
    // with the ending "*0" intact the result would be 0. A sign is not read.
    qsizetype end = text.size();
    while (end > 0 && !IsDigit(text[end - 1]))
        --end;
    qsizetype start = end;
    while (start > 0 && IsDigit(text[start - 1]))
        --start;
    if (start == end || end - start > 18)
        return std::nullopt;
    return text.mid(start, end - start).toLongLong();
}

QByteArray PassingLine(int32_t transponder, uint32_t timeMs, int32_t hits, int32_t strength) {
    return "$/S" + QByteArray::number(transponder) + ":\\LAP0,0," + QByteArray::number(timeMs) +
           ",0," + QByteArray::number(hits) + "," + QByteArray::number(strength) + "*0\r\n";
}

QByteArray HostTimeLine(int64_t timeMs) {
    return "$HOST TIME " + QByteArray::number(timeMs) + "*0\r\n";
}

bool RepeatFilter::IsRepeat(int32_t transponder, uint32_t timeMs) const {
    const auto it = last_.find(transponder);
    // The difference counts in both directions and is taken in 64 bits, so an earlier time does
    // not wrap. After 10000, a passing at 14999 is a repeat and one at 15000 is not.
    return it != last_.end() &&
           std::llabs(static_cast<int64_t>(timeMs) - static_cast<int64_t>(it->second)) < WindowMs;
}

void RepeatFilter::Remember(int32_t transponder, uint32_t timeMs) {
    // The cleanup starts only when a new transponder meets a full table; a known one just
    // overwrites its entry.
    if (last_.size() >= MaxEntries && !last_.count(transponder)) {
        // Bounded: entries that can no longer make a repeat of this time go.
        for (auto it = last_.begin(); it != last_.end();)
            it = std::llabs(static_cast<int64_t>(timeMs) - static_cast<int64_t>(it->second)) >=
                         WindowMs
                     ? last_.erase(it)
                     : std::next(it);
    }
    // Storing a repeat here would push the window forward, and a transponder passing constantly
    // would stay suppressed.
    last_[transponder] = timeMs;
}

} // namespace kvl::decoders::xtra
