/*
 * Turns race-feed messages into a results page, keeps a copy on disk and hands the page to the FTP
 * worker. FormCreate has to run before the first race data, because it loads the template and
 * creates the uploader that SaveAndUpload uses. RaceFeed then drives everything: lap messages only
 * refill the table, while race data goes through FollowRaceData, which shares pageState_ and calls
 * back into SaveAndUpload. Transfer results return through ftpDone, whose flags keep repeated
 * failures from flooding the log.
 */
#include "TFRM_time2Race.h"

#include "Web/data/TDataB.h"
#include "Web/publish/PageFiles.h"

#include "Common/settings/Registry.h"
#include "Common/util/TickCount.h"

#include <QDir>

namespace kvlweb {

TFRM_time2Race::TFRM_time2Race(TDataB& dataB, RaceModel& model, QObject* parent)
    : QObject(parent), dataB_(dataB), model_(model) {}

TFRM_time2Race::~TFRM_time2Race() = default;

void TFRM_time2Race::FormCreate(const QString& templateFolder) {
    QString error;
    const TDataB::FtpAccount account = TDataB::ReadFtpAccount(&error);
    if (!error.isEmpty())
        dataB_.AddLog(905, QStringLiteral("FTP password not moved to protected storage: ") + error);
    const kvl::Registry section(QStringLiteral("Web\\time2race"));
    target_.host = account.host;
    target_.user = account.username;
    target_.password = account.password;
    target_.caFile = section.readString(QStringLiteral("cafile")).trimmed();

    const QString folder = templateFolder.isEmpty() ? dataB_.programFolder : templateFolder;
    if (!page_.LoadFile(QDir(folder).filePath(QStringLiteral("Current.xml"))))
        dataB_.ShowError(QStringLiteral("Error loading Current.xml"));

    pageState_ = 0;
    page_.header.trackLength = 0;
    // Counting starts here, so the first page also waits a full interval: a form created at tick
    // 1000 sends nothing before tick 5000.
    lastUpload_ = kvl::TickCount();
    uploader_ = std::make_unique<FtpUploader>(
        target_, this, [this](const kvl::FtpResult& r, bool store) { ftpDone(r, store); }, timing);
    const QString name = section.readString(QStringLiteral("nomexml"));
    if (!name.isEmpty())
        SetRemoteName(name);
}

void TFRM_time2Race::SetRemoteName(const QString& name) {
    remoteName_ = name;
    if (window) {
        const QStringList lines{name};
        window->RaceFeed(FeedRemoteName, &lines);
    }
}

void TFRM_time2Race::RaceFeed(quintptr code, const QStringList*) {
    if (code == FeedLapData) {
        page_.FillResults(model_);
        return;
    }
    if (code != FeedRaceData)
        return;
    FollowRaceData(page_, dataB_, model_, pageState_, [this] { SaveAndUpload(); });
    // State 2 means the final page is still owed. If the interval has not passed, SaveAndUpload
    // returns false, the state stays 2 and the next race-data message tries again; once it returns
    // true, 2 becomes 3 and wraps to 0.
    if (pageState_ >= 2 && SaveAndUpload() && ++pageState_ >= 3)
        pageState_ = 0;
}

bool TFRM_time2Race::SaveAndUpload() {
    // Nothing to store without a remote name, so no connection either.
    if (!remoteName_.isEmpty())
        uploader_->Connect();
    const quint32 t = kvl::TickCount();
    if (kvl::TickDiff(t, lastUpload_) < IntervalMs)
        return false;
    lastUpload_ = t;
    // True even though nothing is written, so that a form without a remote name can still leave
    // state 2.
    if (remoteName_.isEmpty())
        return true;
    const QByteArray page = page_.Serialize();
    const QString copy = dataB_.logFolder + QStringLiteral("Test.xml");
    QString error;
    const bool saved = WriteWhole(copy, page, &error);
    if (!saved)
        dataB_.AddLog(902, error);
    const FtpUploader::State state = uploader_->state();
    if (state == FtpUploader::Ready) {
        notReadyLogged_ = false;
    } else if (!notReadyLogged_) {
        // Logged once until a later page finds the worker ready; the page is handed over in either
        // case.
        notReadyLogged_ = true;
        dataB_.AddLog(901, QString::number(int(state)));
    }
    // The worker keeps this page until it is stored or a newer one takes its place.
    uploader_->Store(remoteName_, page);
    dataB_.WriteDayLog(saved ? copy : QString());
    return true;
}

void TFRM_time2Race::ftpDone(const kvl::FtpResult& result, bool) {
    if (result.connected && result.loginInClear && !clearLoginLogged_) {
        clearLoginLogged_ = true;
        dataB_.AddLog(0, QStringLiteral("FTP login without TLS: the server does not offer it"));
    }
    // A failure clears the clear-text flag below, so the warning can appear again on the next
    // connection.
    if (result.ok) {
        FtpClient1RequestDone(0);
        return;
    }
    clearLoginLogged_ = false;
    // A failure with code 0 would pass for a success in FtpClient1RequestDone, hence -1.
    FtpClient1RequestDone(result.code == 0 ? -1 : result.code);
    FtpClient1Error(result.error);
}

void TFRM_time2Race::FtpClient1RequestDone(int errorCode) {
    if (errorCode == 0) {
        requestErrorReported_ = false;
        return;
    }
    if (!requestErrorReported_)
        dataB_.AddLog(903, QStringLiteral("Ftp error code: %1").arg(errorCode));
    requestErrorReported_ = true;
}

void TFRM_time2Race::FtpClient1Error(const QString& message) {
    // The flag flips at each failure, so the first, third and fifth messages are logged and the
    // second and fourth are skipped.
    if (errorMessageLogged_) {
        errorMessageLogged_ = false;
        return;
    }
    dataB_.AddLog(904, message);
    errorMessageLogged_ = true;
}

} // namespace kvlweb
