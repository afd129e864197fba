#pragma once
// MyWER decoder on a serial port (115200 8N1) or over TCP (port 4140, frames as Base64 text
// between braces): numbered commands with awaited answers, passing and status records, a
// calendar clock, a ring that drops a second passing within one second, and UDP discovery.
//
// In listen-only mode nothing is sent: the clock comes from the status records and every
// setting operation does nothing.

#include "MyWerProtocol.h"
#include "TThSeriale.h"

#include <QHostAddress>

class QUdpSocket;

namespace kvl::decoders {

struct MyWerOptions {
    bool filterOff = false;  // no duplicate filter (the console's loop assignments)
    bool listenOnly = false; // the line's slave setting
    // Transponders 5 and below (photocells, keyboard) are never filtered as duplicates.
    bool exemptPseudoTransponders = true;
    // The timing post's dialect (mywer::Dialect::Post): the clock by command 5, a set clock
    // when it is more than 4 s off, no photocell command.
    bool postDialect = false;
};

struct MyWerEndpoints {
    quint16 tcpPort = mywer::TcpPort; // when the host text names no port
    quint16 discoveryRemotePort = mywer::DiscoveryPort;
    quint16 discoveryLocalPort = mywer::DiscoveryPort;
    QHostAddress discoveryTarget = QHostAddress(QHostAddress::Broadcast);
};

class TThSerMyWer : public TThSeriale {
public:
    static constexpr int WatchdogMs = 70000;
    static constexpr int DiscoveryMs = 1000;
    static constexpr int RingIdleMs = 1500;
    // Setting operations: no answer, and listen-only mode.
    static constexpr int32_t NoAnswer = 1;
    static constexpr int32_t ListenOnlyResult = 2;

    TThSerMyWer(int port, int decoderNumber, const MyWerOptions& options);
    // TCP: `host` is "address[:port]"; an empty host makes an instance that only discovers.
    TThSerMyWer(const QString& host, int decoderNumber, const MyWerOptions& options,
                const MyWerEndpoints& endpoints = {});
    ~TThSerMyWer() override;

    void StartUp() override;
    int64_t StartTiming() override;
    void StopTiming() override;
    int64_t GetDecoderTime() override;
    int32_t SetDecoderClockConfirmed(int64_t usSince1970Local) override;
    void SetDecoderClock(const QDateTime& local) override;
    void RestartDecoder() override;
    void SendRawCommand(const QByteArray& text) override;
    QString ConnectionText() const override;
    void StartDiscovery() override;
    void SetSensitivity(int32_t booster, int32_t level) override;
    void GetSensitivity(int32_t& booster, int32_t& level) override;
    void GetDeviceValues(int32_t& valueA, int32_t& valueB, int32_t& temperature,
                         int32_t& voltTenths, int32_t& valueC) override;
    int32_t SetSquelch(int32_t level) override;
    int32_t SetPhotocells(int32_t minInterruption, int32_t rearm, bool normallyClosed,
                          int32_t photocell) override;

    // Acts on one complete record (reader thread).
    void DecodeRecord(const QByteArray& record);

protected:
    void OnBytes(const QByteArray& data) override;
    void OnIdle() override;

private:
    void Init();
    bool SendCommand(uint8_t code, const QByteArray& payload = {});
    bool WaitAnswer(int code, int timeoutMs);
    // Sends until `done` or `tries` sends were made, each waiting for `answer`.
    void SendUntil(uint8_t code, const QByteArray& payload, int tries, int answer, int waitMs,
                   const std::function<bool()>& done);
    void OnPassing(const QByteArray& r);
    void OnStatus(const QByteArray& r);
    // A clock reading of the decoder (reader thread).
    void OnClock(qint64 calendarMs);
    uint8_t ClockCommand() const {
        return options_.postDialect ? mywer::cmdPostClock : mywer::cmdClock;
    }
    int ClockAnswerCode() const {
        return options_.postDialect ? mywer::rcPostClock : mywer::rcClock;
    }
    void OpenDiscoverySocket();
    void CloseDiscoverySocket();
    void ReadDiscovery();

    bool network_ = false;
    MyWerOptions options_;
    MyWerEndpoints endpoints_;
    QString hostText_;

    std::atomic<qint64> timeBase_{0};    // calendar ms; 0 = none
    std::atomic<qint64> queriedTime_{0}; // 0 = none
    std::atomic<bool> timeAnswered_{false};
    std::atomic<qint64> clockOffset_{0}; // listen-only: PC minus decoder, ms; 0 = none
    std::atomic<bool> startPending_{false};
    std::atomic<int> lastAnswerCode_{0};
    std::atomic<int32_t> result_{NoAnswer};
    std::atomic<quint32> lastRecordTick_{0};
    std::atomic<int32_t> booster_{0}, level_{0};
    std::atomic<int32_t> valueA_{0}, valueB_{0}, valueC_{0}, temperature_{0}, voltTenths_{0};

    // Reader thread only
    mywer::SerialAssembler serialIn_;
    mywer::NetworkAssembler networkIn_;
    mywer::PassingRing ring_;
    quint32 lastPassingTick_ = 0;
    std::atomic<bool> discoveryRunning_{false};
    quint32 discoveryStart_ = 0;
    QUdpSocket* udp_ = nullptr;
    QStringList discoveryList_;
};

} // namespace kvl::decoders
