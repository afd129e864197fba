#pragma once
// A family's parser turned into text: one line per record or message,
//   kind decoder input transponder usRx hits strength flags
// with "-" for what the frame does not carry, and "rejected <reason>" per dropped frame.
// Used by the decodump tool and the fuzz targets.

#include <QString>
#include <QStringList>

#include <memory>

namespace kvl::decoders {

class DumpDecoder {
public:
    virtual ~DumpDecoder() = default;
    virtual void Feed(const char* data, qsizetype size, QStringList& out) = 0;
    virtual void Finish(QStringList& out) = 0;

    // "amb20", "compatible", "p3"; null for an unknown name.
    static std::unique_ptr<DumpDecoder> ForFamily(const QString& name);
    static QStringList Families();
};

} // namespace kvl::decoders
