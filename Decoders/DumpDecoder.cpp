/*
 * Turns raw decoder bytes into text lines, one for each frame, record or rejection that is
 * printed. ForFamily picks the dump; its Feed gives the bytes to a reader or assembler that lives
 * as long as the dump, and Print turns the resulting items into lines. A family's Line function
 * decodes one frame into a DumpLine, whose unset columns show as "-". Finish belongs after the
 * last Feed, as it collects the closing items.
 */
#include "DumpDecoder.h"

#include "AmbRcProtocol.h"
#include "AtFrames.h"
#include "MyWerProtocol.h"
#include "P3Protocol.h"
#include "TDatiDecoder.h"
#include "TranXProtocol.h"
#include "XtraProtocol.h"

namespace kvl::decoders {

namespace {

// Control characters of the line never reach the terminal raw.
QString Printable(const QString& text) {
    QString out;
    for (QChar c : text) {
        // Covers the codes below 0x20, DEL and the range 0x80 to 0x9F. An escape character, 0x1B,
        // is written as \x1b.
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

// The column order is fixed, and a missing value keeps its place, so a column can be found by
// position. A passing with only transponder 1234 reads "passing - - 1234 - - - -". The word "low"
// is added as a ninth column only when the battery flag is set.
QString DumpLine::Text() const {
    auto col = [](const std::optional<int64_t>& v) {
        return v ? QString::number(*v) : QStringLiteral("-");
    };
    QStringList words{Printable(kind), col(decoder), col(input),    col(transp),
                      col(usRx),       col(hits),    col(strength), col(flags)};
    if (batLow)
        words << QStringLiteral("low");
    return words.join(QLatin1Char(' '));
}

// Sets all seven number columns, so a value of 0 shows as "0" and not as "-".
DumpLine DumpLine::OfPassing(const TDatiDecoder& rec) {
    DumpLine l;
    l.kind = QStringLiteral("passing");
    l.decoder = rec.nDeco;
    l.input = rec.input;
    l.transp = rec.transp;
    l.usRx = static_cast<int64_t>(rec.usRx);
    l.hits = rec.hits;
    l.strength = rec.strength;
    l.flags = rec.flags;
    l.batLow = rec.batLow;
    return l;
}

namespace {

const QString kNotNumbers = QStringLiteral("fields that are not numbers");

// The reason may quote bytes of the line, as the CRC message of ambrc::ParseRecord does, so it is
// made printable too.
QString Rejected(const QString& reason) {
    return QStringLiteral("rejected ") + Printable(reason);
}

// A dump over a frame reader whose items are a frame or a rejection.
template <class Reader> class FrameDump : public DumpDecoder {
public:
    void Feed(const char* data, qsizetype size, QStringList& out) override {
        std::vector<typename Reader::Item> items;
        reader_.Feed(data, size, items);
        Print(items, out);
    }
    // Goes through the same Print as Feed, so closing frames and rejections look like the earlier
    // ones.
    void Finish(QStringList& out) override {
        std::vector<typename Reader::Item> items;
        reader_.Finish(items);
        Print(items, out);
    }

protected:
    // The line of one frame; nullopt to print nothing.
    virtual std::optional<QString> Line(const QByteArray& frame) = 0;

private:
    void Print(const std::vector<typename Reader::Item>& items, QStringList& out) {
        for (const auto& item : items) {
            // An empty frame marks a rejection, and only then is the reject text used. A frame
            // whose Line gives nullopt leaves no output.
            if (item.frame.isEmpty())
                out << Rejected(item.reject);
            else if (const auto line = Line(item.frame))
                out << *line;
        }
    }

    // Must be the same object across Feed calls, since a frame may be split between two blocks of
    // data.
    Reader reader_;
};

// Serves both at-sign formats: the flag selects the full AMB 20 layout or the compatible one,
// where only the code is read.
class AtDump : public FrameDump<AtFrameReader> {
public:
    explicit AtDump(bool amb20) : amb20_(amb20) {}

protected:
    std::optional<QString> Line(const QByteArray& frame) override {
        DumpLine l;
        if (amb20_) {
            const auto decoded = DecodeAmb20(frame);
            if (!decoded)
                return Rejected(kNotNumbers);
            const Amb20Frame& f = *decoded;
            // Computed from the time fields because DecodeAmb20 sets usRx for passings only, while
            // this column is filled for clock frames as well. 01:02:03 on a clock frame gives
            // 3723000000.
            const int64_t dayUs =
                ((int64_t(f.rec.hour) * 3600 + f.rec.minute * 60 + f.rec.second) * 1000 +
                 f.rec.milli) *
                1000;
            l.usRx = dayUs;
            if (f.clock) {
                l.kind = QStringLiteral("clock");
            } else {
                l.kind = QStringLiteral("passing");
                l.transp = f.rec.transp;
                l.hits = f.rec.hits;
            }
            return l.Text();
        }
        const auto code = DecodeCompatible(frame);
        if (!code)
            return Rejected(kNotNumbers);
        // Here a code of 0 or less is a rejection, whereas in the AMB 20 layout above it marks a
        // clock frame.
        if (*code <= 0)
            return Rejected(QStringLiteral("no transponder code"));
        l.kind = QStringLiteral("passing");
        l.transp = *code;
        return l.Text();
    }

private:
    bool amb20_;
};

// Sorts messages by type. Passings and times fill value columns; the other types print their kind
// alone.
class P3Dump : public FrameDump<p3::FrameReader> {
protected:
    std::optional<QString> Line(const QByteArray& frame) override {
        using namespace p3;
        QString reason;
        const auto m = ParseFrame(frame, &reason);
        if (!m)
            return Rejected(reason);
        DumpLine l;
        switch (m->type) {
        case mtPassing: {
            // The values the decoder line hands over, for the fields the frame carries.
            const Passing p = DecodePassing(*m);
            // Returns the value if the message carries at least one of the tags, otherwise
            // nullopt. This keeps a field sent as 0 apart from a field that was not sent, which
            // the decoded Passing alone does not show.
            const auto field = [&m](std::initializer_list<uint8_t> tags,
                                    int64_t value) -> std::optional<int64_t> {
                for (uint8_t tag : tags)
                    if (m->Has(tag))
                        return value;
                return std::nullopt;
            };
            l.kind = QStringLiteral("passing");
            l.transp = field({0x03, 0x0A}, p.transponder);
            // Clears the top bit so that the signed column cannot turn negative:
            // 0x8000000000000005 is shown as 5.
            l.usRx = field({0x04}, static_cast<int64_t>(p.usRx & 0x7FFFFFFFFFFFFFFFull));
            l.strength = field({0x05}, p.strength);
            l.hits = field({0x06}, p.hits);
            l.flags = field({0x08}, p.flags);
            l.batLow = p.batLow;
            break;
        }
        case mtStatus:
            l.kind = QStringLiteral("status");
            break;
        case mtVersion:
            l.kind = QStringLiteral("version");
            break;
        case mtResend:
            l.kind = QStringLiteral("resend");
            break;
        case mtAuth:
            l.kind = QStringLiteral("auth");
            break;
        case mtGetTime:
            l.kind = QStringLiteral("time");
            if (m->Has(0x01))
                l.usRx = static_cast<int64_t>(m->Int(0x01));
            break;
        case mtInfo:
            l.kind = QStringLiteral("info");
            break;
        case mtNetworkSettings:
            l.kind = QStringLiteral("network");
            break;
        case mtError:
            l.kind = QStringLiteral("error");
            break;
        default:
            // An unknown type is still printed, with at least four hexadecimal digits: 0x42 gives
            // "type-0x0042".
            l.kind = QStringLiteral("type-0x%1").arg(m->type, 4, 16, QLatin1Char('0'));
            break;
        }
        return l.Text();
    }
};

// Prints status records, answers and passings. The decoder column is filled for answers only, from
// field 1.
class AmbRcDump : public FrameDump<ambrc::RecordReader> {
protected:
    std::optional<QString> Line(const QByteArray& frame) override {
        using namespace ambrc;
        QString reason;
        // The reader's frames begin with SOH, but ParseRecord expects the record type as the first
        // character.
        const auto r = ParseRecord(frame.mid(1), &reason);
        if (!r)
            return Rejected(reason);
        DumpLine l;
        switch (r->type) {
        case '#':
            l.kind = QStringLiteral("status");
            break;
        case '$':
            l.decoder = r->Value(1);
            // Field 3 of an answer holds its code, which decides what the later fields mean.
            switch (r->Value(3)) {
            case acTime:
                l.kind = QStringLiteral("time");
                // FieldValue has already turned seconds into milliseconds, so "61.345" becomes
                // 61345 and then 61345000 microseconds.
                l.usRx = r->Value(4) * 1000;
                break;
            case acDescription:
                l.kind = QStringLiteral("description");
                break;
            case acMode:
                l.kind = QStringLiteral("mode");
                break;
            default:
                l.kind = QStringLiteral("answer-%1").arg(r->Value(3));
                break;
            }
            break;
        case '@': {
            const Passing p = DecodePassing(*r);
            l.kind = QStringLiteral("passing");
            l.transp = p.transponder;
            l.usRx = p.timeMs * 1000;
            l.hits = p.hits;
            l.strength = p.strength;
            l.flags = p.flags;
            l.batLow = p.batLow;
            break;
        }
        default:
            // The type is a raw byte from the line; Text() makes it printable along with the rest
            // of the kind.
            l.kind = QStringLiteral("record-%1").arg(QLatin1Char(r->type));
            break;
        }
        return l.Text();
    }
};

// Tests for a passing first, then for a host time. Any other line is printed as "other" and not
// rejected.
class XtraDump : public FrameDump<xtra::LineReader> {
protected:
    std::optional<QString> Line(const QByteArray& frame) override {
        using namespace xtra;
        const QByteArray text = LineText(frame);
        DumpLine l;
        if (IsPassing(text)) {
            QString reason;
            const auto p = ParsePassing(text, &reason);
            if (!p)
                return Rejected(reason);
            l.kind = QStringLiteral("passing");
            l.transp = p->transponder;
            l.usRx = int64_t(p->timeMs) * 1000;
            // A negative number of hits leaves the column at "-"; 0 is printed as a value. The
            // strength below is treated alike.
            if (p->hits >= 0)
                l.hits = p->hits;
            if (p->strength >= 0)
                l.strength = p->strength;
        } else if (IsHostTime(text)) {
            l.kind = QStringLiteral("time");
            // A time line that cannot be parsed is still printed as "time", with "-" in the time
            // column.
            if (const auto t = ParseHostTime(text))
                l.usRx = *t * 1000;
        } else {
            l.kind = QStringLiteral("other");
        }
        return l.Text();
    }
};

// Uses the line reader and LineText of the Xtra family; only the parsing of the text differs.
class TranXDump : public FrameDump<xtra::LineReader> {
protected:
    std::optional<QString> Line(const QByteArray& frame) override {
        const QByteArray text = xtra::LineText(frame);
        DumpLine l;
        // Lines starting with "#" are taken out first, so ParsePassing does not get to see them.
        if (text.startsWith('#')) {
            if (!tranx::ParseNoise(text))
                return Rejected(kNotNumbers);
            l.kind = QStringLiteral("status");
            return l.Text();
        }
        const auto parsed = tranx::ParsePassing(text);
        if (!parsed)
            return Rejected(kNotNumbers);
        const tranx::Passing& p = *parsed;
        l.usRx = p.timeMs * 1000;
        // Clock and passing lines come from the same parser. A clock line shows its time only, and
        // the passing columns stay at "-".
        if (p.IsClock()) {
            l.kind = QStringLiteral("time");
            return l.Text();
        }
        // As the line hands it over: the battery flag, no raw flags.
        l.kind = QStringLiteral("passing");
        l.transp = p.transponder;
        l.hits = p.hits;
        l.strength = p.strength;
        l.flags = 0;
        l.batLow = p.batLow;
        return l.Text();
    }
};

// MyWER records; complete ones only (a CR LF inside an incomplete record prints nothing).
template <class Assembler> class MyWerDump : public DumpDecoder {
public:
    void Feed(const char* data, qsizetype size, QStringList& out) override {
        std::vector<mywer::Item> items;
        in_.Feed(data, size, items);
        Print(items, out);
    }
    void Finish(QStringList& out) override {
        std::vector<mywer::Item> items;
        in_.Finish(items);
        Print(items, out);
    }

private:
    void Print(const std::vector<mywer::Item>& items, QStringList& out) {
        for (const mywer::Item& item : items) {
            // The reject text is tested first, so an item that has one is printed as a rejection
            // even if it also holds a record.
            if (!item.reject.isEmpty())
                out << Rejected(item.reject);
            else if (!item.record.isEmpty())
                out << Line(item.record);
        }
    }

    // Reads the record code at index 1, so a record must have at least two bytes when it gets
    // here.
    static QString Line(const QByteArray& r) {
        using namespace mywer;
        DumpLine l;
        // Without the cast, a code above 0x7F would be negative where char is signed.
        const auto code = static_cast<uint8_t>(r[1]);
        switch (code) {
        case rcPassing:
        case rcPhotocell: {
            const Passing p = DecodePassing(r, PcCentury());
            l.kind = QStringLiteral("passing");
            l.input = p.input;
            l.transp = p.transponder;
            // A record without a usable time is still printed, with "-" in the time column.
            if (p.when)
                l.usRx = *p.when * 1000;
            l.hits = p.hits;
            l.flags = p.flags;
            break;
        }
        case rcStatus:
            l.kind = QStringLiteral("status");
            break;
        case rcClock: {
            const ClockAnswer a = DecodeClockAnswer(r, PcCentury());
            // One record code serves two answers, and the decoded kind tells them apart.
            l.kind = a.kind == ClockKind ? QStringLiteral("time") : QStringLiteral("sensitivity");
            if (a.when)
                l.usRx = *a.when * 1000;
            break;
        }
        case rcIdentity:
            l.kind = QStringLiteral("identity");
            break;
        case rcSetClock:
        case rcSquelch:
        case rcPhotocells:
        case rcSetSensitivity:
            l.kind = QStringLiteral("result-%1").arg(code);
            break;
        case rcSensitivity:
            l.kind = QStringLiteral("sensitivity");
            break;
        default:
            l.kind = QStringLiteral("record-%1").arg(code);
            break;
        }
        return l.Text();
    }

    // The template argument decides how bytes become records; Print and Line are the same for both
    // assemblers.
    Assembler in_;
};

} // namespace

// Upper and lower case are treated alike, and an unknown name gives nullptr, which the caller has
// to check. The two MyWER names differ only in the assembler.
std::unique_ptr<DumpDecoder> DumpDecoder::ForFamily(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("amb20"))
        return std::make_unique<AtDump>(true);
    if (n == QLatin1String("compatible"))
        return std::make_unique<AtDump>(false);
    if (n == QLatin1String("p3"))
        return std::make_unique<P3Dump>();
    if (n == QLatin1String("ambrc"))
        return std::make_unique<AmbRcDump>();
    if (n == QLatin1String("xtra"))
        return std::make_unique<XtraDump>();
    if (n == QLatin1String("tranx"))
        return std::make_unique<TranXDump>();
    if (n == QLatin1String("mywer"))
        return std::make_unique<MyWerDump<mywer::SerialAssembler>>();
    if (n == QLatin1String("mywer-tcp"))
        return std::make_unique<MyWerDump<mywer::NetworkAssembler>>();
    return nullptr;
}

// Must list the names that ForFamily compares with; a family added there does not appear here by
// itself.
QStringList DumpDecoder::Families() {
    return {QStringLiteral("amb20"), QStringLiteral("compatible"), QStringLiteral("p3"),
            QStringLiteral("ambrc"), QStringLiteral("xtra"),       QStringLiteral("tranx"),
            QStringLiteral("mywer"), QStringLiteral("mywer-tcp")};
}

} // namespace kvl::decoders
