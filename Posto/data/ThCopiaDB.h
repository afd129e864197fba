#pragma once

// The post's replication with the station over the station link (2212), on a thread of its own
// with its own connection to the post's database: on command it copies the heats (2), the
// competitors and their transponders (1) or the settings (4) down from the station; every period
// (30 s) it uploads the passings still marked `toSend` and sends the deletions the post recorded.
// Progress goes to the owner as WM_COPY_PROGRESS and WM_POST_STATUS; failures go to the error log
// through the owner (WM_COPY_CALL), codes 400 to 413.

#include "Common/db/LocalSession.h"
#include "Common/station/StationClient.h"
#include "Common/util/WindowMessage.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace kvlposto {

// The thread's synchronous calls to its owner: wParam 1 an error-log entry (lParam the code,
// payload the text), 2 the hourglass cursor.
constexpr int WM_COPY_CALL = kvl::WM_USER + 4; // 1028

struct ThCopiaConfig {
    quint16 stationPort = 2212;
    quint32 periodMs = 30000;
    int idleSleepMs = 100;
};

class ThCopiaDB : public QThread {
    Q_OBJECT
public:
    struct Station {
        QString host;
        QString postName;
        QByteArray key;
    };

    enum Command { CmdDrivers = 1, CmdHeats = 2, CmdSettings = 4 };

    // Starts at once.
    ThCopiaDB(kvl::MessagePort* owner, kvl::LocalSession& session, Station station,
              ThCopiaConfig config = {});
    // Tells the thread to end and waits for it.
    ~ThCopiaDB() override;

    void SetServerHost(const QString& host);
    void SetStation(const Station& station);
    // Message 1027 of the thread's queue: commands are taken in order, after the running step.
    void PostCommand(int command);

    int state() const { return state_.load(); }
    // Tests: runs on the thread after the pending rows were read, before they travel.
    void SetUploadHook(std::function<void()> hook) { uploadHook_ = std::move(hook); }

protected:
    void run() override;

private:
    int Step();
    // One copy or upload step: its status text, the step, then its progress code, and its error
    // text to the log under `errorCode`.
    int RunStep(const QString& status, QString (ThCopiaDB::*step)(), quintptr progress,
                int errorCode);
    bool OpenLocal();
    void CloseLocal();
    bool ConnectServer(bool open);
    QString CopyHeats();
    QString CopyDrivers();
    QString CopySettings();
    QString SendPassings();
    // Copies the station's tables into the same local tables in one transaction; the error text
    // of the step when it failed ("" when it went well).
    QString CopyTables(const QList<QPair<QString, QString>>& tablesAndErrors,
                       const QString& failurePrefix);
    bool HasPending();
    void ShowStatus(const QString& text);
    void Report(int code, const QString& text);
    void Post(int message, quintptr wParam, qintptr lParam);
    Station station();

    kvl::MessagePort* owner_;
    kvl::LocalSession& session_;
    ThCopiaConfig config_;
    QString connectionName_;

    mutable QMutex lock_;
    Station station_;
    std::deque<int> commands_;

    std::atomic_bool stop_{false};
    std::atomic<int> state_{0};
    int command_ = 0;
    quint32 uploadTimer_ = 0;
    quint32 localTimer_ = 0;
    bool reportServerFailure_ = true;
    bool reportLocalFailure_ = true;
    bool localConnected_ = false;
    bool localOpen_ = false;
    std::unique_ptr<kvl::station::Client> client_;
    std::function<void()> uploadHook_;
};

} // namespace kvlposto
