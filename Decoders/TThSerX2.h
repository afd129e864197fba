#pragma once
// X2 timing system through the vendor's SDK: every X2 line stands for one loop of the system,
// named by the console's loop name. The first line created is the master: it opens the SDK
// connection, which the other lines share, and processes the SDK's messages on its thread; each
// report goes to the line whose loop name matches.

#include "TThSeriale.h"
#include "X2Session.h"

namespace kvl::decoders {

class TThSerX2 : public TThSeriale, private x2::Line {
public:
    static constexpr int FirstReportMs = 5000;
    static constexpr int WatchdogMs = 65000;

    // Throws kvl::Error when the master cannot open the SDK connection. Without an SDK on this
    // system the line is inert and says so in LastErrorText().
    // `tableSize`: lines the shared connection serves (x2::Routes::Size, the post's PostSize).
    TThSerX2(const QString& host, int decoderNumber, const QString& loopName, const QString& user,
             const QString& password, int tableSize = x2::Routes::Size);
    ~TThSerX2() override;

    void StartUp() override;
    int64_t StartTiming() override;
    void StopTiming() override;
    int64_t GetDecoderTime() override;
    QString ConnectionText() const override;
    QString LastErrorText() const override;
    // Also while the master's thread hands over a report for another line.
    bool InHandOver() const override;

    bool IsMaster() const { return master_; }

protected:
    void OnIdle() override;

private:
    void ReportPassing(TDatiDecoder& rec) override;
    void ReportStatus(int32_t noise, float temperature, float voltage) override;
    void Reported();
    // The master's time base lives in the session, where the handlers time passings from it.
    std::atomic<int64_t>& TimeBase();
    void TakeTimeBaseOnce();

    QString host_;
    bool master_ = false;
    std::shared_ptr<x2::Session> session_;
    std::atomic<int64_t> ownTimeBase_{0};
    std::atomic<bool> waitingFirstReport_{false};
    std::atomic<quint32> lastReportTick_{0};
    QString errorText_;
};

} // namespace kvl::decoders
