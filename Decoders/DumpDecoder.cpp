#include "DumpDecoder.h"

#include "AtFrames.h"
#include "P3Protocol.h"

#include <optional>

namespace kvl::decoders {

namespace {

struct Line {
    QString kind;
    std::optional<int64_t> decoder, input, transp, usRx, hits, strength, flags;

    QString Text() const {
        auto col = [](const std::optional<int64_t>& v) {
            return v ? QString::number(*v) : QStringLiteral("-");
        };
        return QStringList{kind,      col(decoder), col(input),    col(transp),
                           col(usRx), col(hits),    col(strength), col(flags)}
            .join(QLatin1Char(' '));
    }
};

QString Rejected(const QString& reason) {
    return QStringLiteral("rejected ") + reason;
}

class AtDump : public DumpDecoder {
public:
    explicit AtDump(bool amb20) : amb20_(amb20) {}

    void Feed(const char* data, qsizetype size, QStringList& out) override {
        std::vector<AtFrameReader::Item> items;
        reader_.Feed(data, size, items);
        Print(items, out);
    }
    void Finish(QStringList& out) override {
        std::vector<AtFrameReader::Item> items;
        reader_.Finish(items);
        Print(items, out);
    }

private:
    void Print(const std::vector<AtFrameReader::Item>& items, QStringList& out) {
        for (const auto& item : items) {
            if (item.frame.isEmpty()) {
                out << Rejected(item.reject);
                continue;
            }
            Line l;
            if (amb20_) {
                const Amb20Frame f = DecodeAmb20(item.frame);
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
            } else {
                const int code = DecodeCompatible(item.frame);
                if (code <= 0) {
                    out << Rejected(QStringLiteral("no transponder code"));
                    continue;
                }
                l.kind = QStringLiteral("passing");
                l.transp = code;
            }
            out << l.Text();
        }
    }

    bool amb20_;
    AtFrameReader reader_;
};

class P3Dump : public DumpDecoder {
public:
    void Feed(const char* data, qsizetype size, QStringList& out) override {
        std::vector<p3::FrameReader::Item> items;
        reader_.Feed(data, size, items);
        Print(items, out);
    }
    void Finish(QStringList& out) override {
        std::vector<p3::FrameReader::Item> items;
        reader_.Finish(items);
        Print(items, out);
    }

private:
    static void Print(const std::vector<p3::FrameReader::Item>& items, QStringList& out) {
        using namespace p3;
        for (const auto& item : items) {
            if (item.frame.isEmpty()) {
                out << Rejected(item.reject);
                continue;
            }
            QString reason;
            const auto m = ParseFrame(item.frame, &reason);
            if (!m) {
                out << Rejected(reason);
                continue;
            }
            Line l;
            switch (m->type) {
            case mtPassing: {
                const Passing p = DecodePassing(*m);
                l.kind = QStringLiteral("passing");
                l.transp = p.transponder;
                if (m->Has(0x04))
                    l.usRx = static_cast<int64_t>(p.usRx);
                l.hits = p.hits;
                l.strength = p.strength;
                l.flags = p.flags;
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
                l.kind = QStringLiteral("type-0x%1").arg(m->type, 4, 16, QLatin1Char('0'));
                break;
            }
            out << l.Text();
        }
    }

    p3::FrameReader reader_;
};

} // namespace

std::unique_ptr<DumpDecoder> DumpDecoder::ForFamily(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("amb20"))
        return std::make_unique<AtDump>(true);
    if (n == QLatin1String("compatible"))
        return std::make_unique<AtDump>(false);
    if (n == QLatin1String("p3"))
        return std::make_unique<P3Dump>();
    return nullptr;
}

QStringList DumpDecoder::Families() {
    return {QStringLiteral("amb20"), QStringLiteral("compatible"), QStringLiteral("p3")};
}

} // namespace kvl::decoders
