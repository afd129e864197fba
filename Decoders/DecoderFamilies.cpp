// The one place that knows every family: adding a family is one case here.

#include "TDecoder.h"
#include "TThSerAMB20.h"
#include "TThSerAMBrc.h"
#include "TThSerAMBrc3.h"
#include "TThSerCompNT.h"
#include "TThSerMyWer.h"
#include "TThSerTranX.h"
#include "TThSerX2.h"
#include "TThSerdHXtra.h"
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
        // The USB variant takes the port as the index of the USB decoder.
        if (a.host.toLower() == QLatin1String("usb"))
            return std::make_unique<TThSerAMBrc>(TThSerAMBrc::Usb{a.port}, a.decoderNumber);
        RequirePort(a.port);
        return std::make_unique<TThSerAMBrc>(a.port, a.decoderNumber);
    case dtTranX:
        RequirePort(a.port);
        return std::make_unique<TThSerTranX>(a.port, a.decoderNumber);
    case dtXtra:
        RequirePort(a.port);
        return std::make_unique<TThSerdHXtra>(a.port, a.decoderNumber);
    case dtMyWer: {
        MyWerOptions options{a.myWerFilterOff, a.myWerSlave, !a.post};
        options.postDialect = a.post;
        if (OverNetwork(a))
            return std::make_unique<TThSerMyWer>(a.host, a.decoderNumber, options);
        RequirePort(a.port);
        return std::make_unique<TThSerMyWer>(a.port, a.decoderNumber, options);
    }
    case dtX2:
        return std::make_unique<TThSerX2>(a.host, a.decoderNumber, a.x2Loop, a.x2User, a.x2Password,
                                          a.post ? x2::Routes::PostSize : x2::Routes::Size);
    default:
        return std::make_unique<TThTastiera>();
    }
}

} // namespace kvl::decoders
