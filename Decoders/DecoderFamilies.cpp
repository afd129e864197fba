// The one place that knows every family: adding a family is one case here.

#include "TDecoder.h"
#include "TThSerAMB20.h"
#include "TThSerAMBrc3.h"
#include "TThSerCompNT.h"
#include "TThTastiera.h"

#include "Common/util/Error.h"

namespace kvl::decoders {

namespace {

void RequirePort(int port) {
    if (port == 0)
        throw kvl::Error(QStringLiteral("Invalid port number (0)!"));
}

// Network families: over the network for (host, port 0), or (no host, port -1) which only
// serves discovery; otherwise on the serial port.
bool OverNetwork(const DecoderArgs& a) {
    return (!a.host.isEmpty() && a.port == 0) || (a.host.isEmpty() && a.port == -1);
}

} // namespace

std::unique_ptr<TThSeriale> CreateDecoderFamily(const DecoderArgs& a) {
    switch (a.decoderType) {
    case dtCompatible:
        RequirePort(a.port);
        return std::make_unique<TThSerCompNT>(a.port, a.decoderNumber);
    case dtAmb20:
        RequirePort(a.port);
        return std::make_unique<TThSerAMB20>(a.port, a.decoderNumber);
    case dtP3:
        if (OverNetwork(a))
            return std::make_unique<TThSerAMBrc3>(a.host, a.decoderNumber);
        RequirePort(a.port);
        return std::make_unique<TThSerAMBrc3>(a.port, a.decoderNumber);
    case dtAmbRc:
    case dtTranX:
    case dtX2:
    case dtXtra:
    case dtMyWer:
        throw kvl::Error(
            QStringLiteral("Decoder type %1 is not available in this build!").arg(a.decoderType));
    default:
        return std::make_unique<TThTastiera>();
    }
}

} // namespace kvl::decoders
