#pragma once
// A family's parser turned into text: one line per record or message,
//   kind decoder input transponder usRx hits strength flags
// with "-" for what the frame does not carry, and "rejected <reason>" per dropped frame.
// Used by the decodump tool and the fuzz targets.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kvl::decoders {

struct TDatiDecoder;

// One line of the dump.
struct DumpLine {
    QString kind;
    std::optional<int64_t> decoder, input, transp, usRx, hits, strength, flags;
    bool batLow = false; // printed as a last word "low"

    QString Text() const;
    // A passing as a decoder line hands it over.
    static DumpLine OfPassing(const TDatiDecoder& rec);
};

class DumpDecoder {
public:
    virtual ~DumpDecoder() = default;
    virtual void Feed(const char* data, qsizetype size, QStringList& out) = 0;
    virtual void Finish(QStringList& out) = 0;

    // "amb20", "compatible", "p3", "ambrc", "xtra", "tranx", "mywer", "mywer-tcp"; null for an
    // unknown name.
    static std::unique_ptr<DumpDecoder> ForFamily(const QString& name);
    static QStringList Families();
};

} // namespace kvl::decoders
