#pragma once
// AMBrc decoder on a serial port (9600 8N2) or through its USB byte stream: commands and records
// are SOH-led ASCII frames with a CRC; the decoder keeps its own millisecond clock.

#include "AmbRcProtocol.h"
#include "TThSerTimeBase.h"

namespace kvl::decoders {

class TThSerAMBrc : public TThSerTimeBase {
public:
    static constexpr int WatchdogMs = 7000;

    struct Usb {
        int index = 0; // among the USB decoders (ComPorts::UsbPathFor)
    };

    TThSerAMBrc(int port, int decoderNumber);
    TThSerAMBrc(Usb usb, int decoderNumber);
    // Sends "0" to the decoder before the port closes.
    ~TThSerAMBrc() override;

    void StartUp() override;
    void SendRawCommand(const QByteArray& text) override;
    QString ConnectionText() const override;

    int DecoderId() const { return decoderId_; }

protected:
    bool SendTimeQuery() override;
    void OnFrame(const QByteArray& frame) override;

private:
    void Init();
    bool Send(const QByteArray& command);
    void OnRecord(const ambrc::Record& r);

    bool usb_ = false;
    std::atomic<int> decoderId_{0};
    std::atomic<bool> modeConfirmed_{false};
};

} // namespace kvl::decoders
