#pragma once
// P3 decoder over TCP (port 5403) or a serial port (9600 8N1): asks the decoder for its time,
// version and information, answers its authentication challenge, turns passing and status
// messages into records, asks for stored passings again (or replays a recording) and finds
// P3 decoders on the local network by UDP broadcast.

#include "P3Protocol.h"
#include "TThSeriale.h"

#include <QHostAddress>

#include <deque>

class QUdpSocket;

namespace kvl::decoders {

struct P3Endpoints {
    quint16 tcpPort = 5403; // when the host text names no port
    quint16 discoveryRemotePort = 5403;
    quint16 discoveryLocalPort = 5303;
    QHostAddress discoveryTarget = QHostAddress(QHostAddress::Broadcast);
};

class TThSerAMBrc3 : public TThSeriale {
public:
    static constexpr int WatchdogMs = 7000;
    static constexpr int DiscoveryMs = 1000;
    static constexpr size_t MaxPending = 1000;

    // TCP: `host` is "address[:port]"; an empty host makes an instance that only discovers.
    TThSerAMBrc3(const QString& host, int decoderNumber, const P3Endpoints& endpoints = {});
    // Serial port.
    TThSerAMBrc3(int port, int decoderNumber);
    ~TThSerAMBrc3() override;

    void StartUp() override;
    int64_t StartTiming() override;
    void StopTiming() override;
    int64_t GetDecoderTime() override;
    void SendRawCommand(const QByteArray& text) override;
    void ResendPassings(uint32_t first, uint32_t last, bool lastGiven, int64_t startUs,
                        QIODevice* stream) override;
    QString ConnectionText() const override;
    void StartDiscovery() override;
    void SetDecoderAddress(const uint8_t id[3], const uint8_t address[4],
                           const uint8_t mask[4]) override;

    // Acts on one received message (reader thread; the calling thread for a replay).
    void DecodeMessage(const p3::Message& m);

protected:
    void OnBytes(const QByteArray& data) override;
    void OnIdle() override;

private:
    bool SendMessage(const QByteArray& message);
    void OnFrame(const QByteArray& wire);
    void OnPassing(const p3::Message& m);
    void Emit(const p3::Passing& p);
    void SetTimeBase(int64_t decoderUs);
    void OpenDiscoverySocket();
    void CloseDiscoverySocket();
    void ReadDiscovery();

    bool tcp_ = false;
    QString hostText_;
    P3Endpoints endpoints_;
    p3::FrameReader reader_;

    std::atomic<int64_t> timeBase_{0};
    std::atomic<int64_t> timeQuery_{0};
    std::atomic<quint32> lastMessageTick_{0};
    std::atomic<quint32> lastTimeAsk_{0};
    std::atomic<bool> versionAnswered_{false};
    std::atomic<bool> infoAnswered_{false};
    std::atomic<bool> authStep_{false};
    std::atomic<uint64_t> challenge_{0};
    std::atomic<bool> starting_{false}; // StartTiming waits for the decoder's time
    std::atomic<bool> resendMode_{false};
    std::atomic<uint32_t> resendFrom_{0};
    std::atomic<uint32_t> resendTo_{0};
    std::atomic<bool> resendToGiven_{false};

    // Passings that came while no time base was known; timed once one is.
    QMutex pendingMutex_;
    std::deque<p3::Passing> pending_;

    // Discovery (reader thread, except the running mark)
    std::atomic<bool> discoveryRunning_{false};
    quint32 discoveryStart_ = 0;
    QUdpSocket* udp_ = nullptr;
    QStringList discoveryList_;
};

} // namespace kvl::decoders
