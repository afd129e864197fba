/*
 * Decides when each document is built and hands it to the upload worker. Feed messages mostly just
 * record what changed: a new heat key renews the header and starts the timer, lap data sets a
 * flag, and the timer then sends from the current model. Notices and the closing state of a
 * waiting heat skip the timer and go out at once. FormCreate has to run first, since it creates
 * the worker; without one, documents are still built and can be written to the debug folder.
 */
#include "TFRM_T2R2023.h"

#include "Web/data/TDataB.h"
#include "Web/publish/PageFiles.h"

#include "Common/settings/Registry.h"

#include <QDir>
#include <QJsonDocument>

namespace kvlweb {

namespace {

// Indexed by the resource number in send(), so the order must follow UploadWorker::Resource.
const char* const DebugNames[] = {"_dati.txt", "_passaggio.txt", "_messaggi.txt"};

} // namespace

TFRM_T2R2023::TFRM_T2R2023(TDataB& dataB, RaceModel& model, QObject* parent)
    : QObject(parent), dataB_(dataB), model_(model) {
    // Only the interval is set here; the timer starts with the first heat seen in RaceFeed.
    TIM_invio.setInterval(TimerMs);
    connect(&TIM_invio, &QTimer::timeout, this, &TFRM_T2R2023::TIM_invioTimer);
}

TFRM_T2R2023::~TFRM_T2R2023() = default;

void TFRM_T2R2023::FormCreate() {
    const kvl::Registry settings(QStringLiteral("Web"));
    debugFolder_ = settings.readString(QStringLiteral("T2R23debug")).trimmed();
    if (!debugFolder_.isEmpty()) {
        // The closing slash is needed because send() appends the file name directly.
        debugFolder_ = QDir(debugFolder_).absolutePath() + QLatin1Char('/');
        // `onDuration` must be assigned before FormCreate for the labels to get these first
        // dashes.
        if (onDuration) {
            onDuration(0, QStringLiteral("-"));
            onDuration(1, QStringLiteral("-"));
        }
    }
    enabled_ = settings.readBool(QStringLiteral("T2R23enable"), true);
    siteCode_ = TDataB::ReadSiteCode();
    if (dataB_.webconf > 0)
        siteCode_ += QStringLiteral(".%1").arg(dataB_.webconf);
    // No service host is built in: without an address nothing is sent.
    QString address = settings.readString(QStringLiteral("T2R23addr")).trimmed();
    // An address may hold "<code>" as a placeholder, filled with the site code and, when `webconf`
    // is above 0, its number as suffix.
    address.replace(QStringLiteral("<code>"), siteCode_);
    if (!address.isEmpty() && !address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    base_ = address.isEmpty() ? QUrl() : QUrl(address);
    tickCounter_ = 0;
    lapPending_ = false;
    if (enabled_ && base_.isValid() && !base_.isEmpty()) {
        worker_ = std::make_unique<UploadWorker>(
            this, [this](UploadWorker::Resource r, qint64 ms, const kvl::HttpReply& reply) {
                replied(r, ms, reply);
            });
        worker_->SetBase(base_);
    }
}

void TFRM_T2R2023::RaceFeed(quintptr code, const QStringList* lines) {
    if (!enabled_)
        return;
    switch (code) {
    case FeedRaceData: {
        const TDatiGara& g = model_.gara;
        // Only a changed key matters; further race data for the same heat is picked up from the
        // model at the next timed send.
        if (g.idbatt == header_.idbatt)
            break;
        // The previous heat ends on the service as stopped, under its own names.
        if (lastWaiting_)
            SendRaceData(true);
        // Must come after the closing send, which still reads the old header. The options are
        // loaded separately because ReadHeatHeader does not fill them.
        header_ = ReadHeatHeader(dataB_, g);
        header_.options = dataB_.LoadRaceOptions(g.idbatt);
        if (!timerStarted_) {
            timerStarted_ = true;
            TIM_invio.start();
        }
        break;
    }
    case FeedLapData:
        // Any number of lap messages between two sends leads to a single driver table.
        lapPending_ = true;
        break;
    case FeedScrollMsg:
    case FeedShowMsg:
        // A scrolling notice is tied to the current heat, a shown one is sent with an empty key.
        if (lines)
            SendNotices(lines->join(QLatin1Char('\n')),
                        code == FeedScrollMsg ? header_.idbatt : QString());
        break;
    default:
        break;
    }
}

void TFRM_T2R2023::TIM_invioTimer() {
    ++tickCounter_;
    // With a 1000 ms interval, ticks 2, 4, 6 and so on send, that is every two seconds.
    if (tickCounter_ % 2 != 0)
        return;
    SendRaceData(false);
    if (lapPending_) {
        SendDrivers();
        lapPending_ = false;
    }
}

void TFRM_T2R2023::SendRaceData(bool final) {
    send(UploadWorker::Race, RaceDocument(model_, header_, final, QDateTime::currentDateTime()));
    // Remembers whether the model was waiting at this send; RaceFeed uses it to decide if the heat
    // needs a closing message when the key changes.
    lastWaiting_ = model_.gara.inattesa;
}

void TFRM_T2R2023::SendDrivers() {
    send(UploadWorker::Drivers, DriversDocument(model_, header_, QDateTime::currentDateTime()));
}

void TFRM_T2R2023::SendNotices(const QString& body, const QString& idbatt) {
    if (const auto doc = NoticesDocument(body, idbatt, QDateTime::currentDateTime()))
        send(UploadWorker::Notices, *doc);
}

void TFRM_T2R2023::send(UploadWorker::Resource resource, const nlohmann::ordered_json& doc) {
    const QByteArray text = DocumentText(doc);
    if (!debugFolder_.isEmpty())
        WriteWhole(debugFolder_ + QLatin1String(DebugNames[resource]), text); // a copy, best effort
    if (worker_)
        worker_->Send(resource, text);
}

void TFRM_T2R2023::replied(UploadWorker::Resource resource, qint64 ms,
                           const kvl::HttpReply& reply) {
    // Has to come first: `lastReply_` has room for race and drivers only.
    if (resource == UploadWorker::Notices)
        return;
    if (onDuration)
        onDuration(resource, QString::number(ms));
    const QByteArray body = reply.body.trimmed();
    QJsonParseError error{};
    QJsonDocument::fromJson(body, &error);
    // Empty, non-JSON and "{}" replies are ignored and leave the remembered reply as it was.
    if (body.isEmpty() || error.error != QJsonParseError::NoError || body == "{}")
        return;
    const QString text = QString::fromUtf8(body);
    // Compared with the previous reply for the same resource only, so the sequence A, A, B, A is
    // logged three times.
    if (text == lastReply_[resource])
        return;
    lastReply_[resource] = text;
    dataB_.AddLog(resource == UploadWorker::Race ? 700 : 701, text);
}

} // namespace kvlweb
