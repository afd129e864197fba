#pragma once

// The FTP results page: when it is initialised for a heat, refilled and stored. While a heat is
// armed or running the page goes out at most once every 4000 ms; after the race stops the final
// "Stop" page goes out once more and the form is idle again. Each stored page is also kept as
// "Test.xml" in the log folder. The transfers run on the FTP worker.

#include "Web/data/TDataNet.h"
#include "Web/publish/FtpUploader.h"
#include "Web/publish/ResultsPage.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kvlweb {

class TDataB;

class TFRM_time2Race : public QObject, public RaceFeedReceiver {
    Q_OBJECT
public:
    static constexpr quint32 IntervalMs = 4000;

    TFRM_time2Race(TDataB& dataB, RaceModel& model, QObject* parent = nullptr);
    ~TFRM_time2Race() override;

    // Reads the settings (section `time2race`, the password from the secret store), loads the
    // template from `templateFolder` (the program folder when empty).
    void FormCreate(const QString& templateFolder = QString());

    // The main window hears of the remote name (code 5).
    MainWindowReceiver* window = nullptr;
    // Tests shorten the worker's retry times.
    FtpUploader::Timing timing;

    void RaceFeed(quintptr code, const QStringList* lines) override;
    bool SaveAndUpload();
    void SetRemoteName(const QString& name);

    void FtpClient1RequestDone(int errorCode);
    void FtpClient1Error(const QString& message);

    int pageState() const { return pageState_; }
    const QString& remoteName() const { return remoteName_; }
    ResultsPage& page() { return page_; }
    FtpUploader* uploader() { return uploader_.get(); }

private:
    void ftpDone(const kvl::FtpResult& result, bool store);

    TDataB& dataB_;
    RaceModel& model_;
    ResultsPage page_{PageKind::Ftp};
    kvl::FtpTarget target_;
    QString remoteName_;
    quint32 lastUpload_ = 0;
    int pageState_ = 0;
    bool requestErrorReported_ = false;
    bool errorMessageLogged_ = false;
    bool notReadyLogged_ = false;
    bool clearLoginLogged_ = false;
    std::unique_ptr<FtpUploader> uploader_;
};

} // namespace kvlweb
