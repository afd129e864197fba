#pragma once

// Uploads to the live-timing service: the race state every second tick of `TIM_invio` once a heat
// was seen, the driver table when laps came in, notices as they come. The documents are built on
// the main thread (between two link messages, so the model is whole) and sent by the upload
// worker; replies that change are logged (700 race, 701 drivers).

#include "Web/data/TDataNet.h"
#include "Web/publish/ServiceDocuments.h"
#include "Web/publish/UploadWorker.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace kvlweb {

class TDataB;

class TFRM_T2R2023 : public QObject, public RaceFeedReceiver {
    Q_OBJECT
public:
    static constexpr int TimerMs = 1000;

    TFRM_T2R2023(TDataB& dataB, RaceModel& model, QObject* parent = nullptr);
    ~TFRM_T2R2023() override;

    // Reads the settings and the site code (at the start, once).
    void FormCreate();

    // The two hidden labels of the main window: 0 race, 1 drivers.
    std::function<void(int which, const QString& text)> onDuration;

    void RaceFeed(quintptr code, const QStringList* lines) override;
    void TIM_invioTimer();
    void SendRaceData(bool final);
    void SendDrivers();
    void SendNotices(const QString& body, const QString& idbatt);

    QTimer TIM_invio;
    bool enabled() const { return enabled_; }
    QUrl base() const { return base_; }
    const HeatHeader& header() const { return header_; }
    int tickCounter() const { return tickCounter_; }

private:
    void send(UploadWorker::Resource resource, const nlohmann::ordered_json& doc);
    void replied(UploadWorker::Resource resource, qint64 ms, const kvl::HttpReply& reply);

    TDataB& dataB_;
    RaceModel& model_;
    QString debugFolder_;
    bool lapPending_ = false;
    int tickCounter_ = 0;
    QString lastReply_[2];
    bool enabled_ = true;
    QString siteCode_;
    QUrl base_;
    HeatHeader header_;
    bool lastWaiting_ = false;
    bool timerStarted_ = false;
    std::unique_ptr<UploadWorker> worker_;
};

} // namespace kvlweb
