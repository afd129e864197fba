/*
 * Runs a timed chain of asynchronous HTTP requests: a tick looks up the public address, and a
 * changed address is sent on to the update service. The label doubles as memory of the last
 * address accepted, so it decides whether an update is needed. busy_ is set when a tick starts and
 * must be cleared through finish on every path, or later ticks would all be skipped.
 */
#include "AddressUpdate.h"

#include "Server/core/TDataB.h"

#include <QRegularExpression>

namespace kvlserver {

namespace {

constexpr qsizetype MaxLoggedAnswer = 200;

// The service's answer as one log line: line breaks and other control characters become blanks.
QString oneLine(const QByteArray& answer) {
    QString text = QString::fromUtf8(answer);
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    // Cut last, after runs of blanks have collapsed, so the limit counts only the text kept:
    // "good\r\n" gives "good".
    return text.simplified().left(MaxLoggedAnswer);
}

} // namespace

QString AddressUpdate::Placeholder() {
    return QStringLiteral("xxx.xxx.xxx.xxx");
}

QString AddressUpdate::Failed() {
    return QStringLiteral("Err.!");
}

AddressUpdate::AddressUpdate(TDataB& dataB, AddressSettings settings, QObject* parent)
    : QObject(parent), dataB_(dataB), settings_(std::move(settings)), label_(Placeholder()) {
    TIM_ipAddr.setInterval(IntervalMs);
    connect(&TIM_ipAddr, &QTimer::timeout, this, &AddressUpdate::TIM_ipAddrTimer);
}

void AddressUpdate::Start() {
    if (settings_.lookupUrl.trimmed().isEmpty())
        return;
    TIM_ipAddr.start();
    // The timer first fires after a full interval, so the first lookup is made here.
    TIM_ipAddrTimer();
}

void AddressUpdate::Stop() {
    TIM_ipAddr.stop();
}

bool AddressUpdate::IsIpv4(const QString& text) {
    // \z matches only at the very end, where $ would also allow a trailing line break.
    static const QRegularExpression dotted(
        QStringLiteral("\\A(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\z"));
    const auto m = dotted.match(text);
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255)
            return false;
    return true;
}

QUrl AddressUpdate::UpdateUrl(const QString& base, const QString& hostname, const QString& ip) {
    QUrl url(base.trimmed());
    // Fully encoded by hand: QUrlQuery leaves '+', '&' and '=' of a value as they are.
    const auto encode = [](const QString& v) {
        return QString::fromLatin1(QUrl::toPercentEncoding(v));
    };
    QString text = url.query(QUrl::FullyEncoded);
    if (!text.isEmpty())
        text += QLatin1Char('&');
    text += QStringLiteral("hostname=") + encode(hostname) + QStringLiteral("&myip=") + encode(ip);
    url.setQuery(text, QUrl::StrictMode);
    return url;
}

kvl::HttpRequest AddressUpdate::request(const QUrl& url, bool authenticated) const {
    kvl::HttpRequest r;
    r.url = url;
    r.caFile = settings_.caFile;
    // Only the update request carries the user and password; the lookup goes out without them.
    if (authenticated) {
        r.user = settings_.user;
        r.password = settings_.password;
    }
    return r;
}

void AddressUpdate::TIM_ipAddrTimer() {
    if (busy_ || settings_.lookupUrl.trimmed().isEmpty())
        return;
    busy_ = true;
    http_.get(request(QUrl(settings_.lookupUrl.trimmed()), false),
              [this](const kvl::HttpReply& r) { onLookup(r); });
}

void AddressUpdate::onLookup(const kvl::HttpReply& reply) {
    const QString address = QString::fromUtf8(reply.body).trimmed();
    // An error page or anything else that is not an address must not reach the DNS service.
    if (!reply.ok || !IsIpv4(address)) {
        finish(Failed());
        return;
    }
    // Without a host name the address is just shown. The placeholder equals no address, so the
    // first successful lookup with a host name leads to an update.
    if (address == label_ || settings_.hostname.isEmpty()) {
        finish(address);
        return;
    }
    ++updatesSent_;
    http_.get(request(UpdateUrl(settings_.updateUrl, settings_.hostname, address), true),
              [this, address](const kvl::HttpReply& r) { onUpdate(address, r); });
}

void AddressUpdate::onUpdate(const QString& address, const kvl::HttpReply& reply) {
    if (!reply.ok) {
        finish(Failed());
        return;
    }
    dataB_.AddLog(0, QStringLiteral("IPAddr ") + oneLine(reply.body));
    // The label takes the address only now, after the service replied successfully; set earlier, a
    // failed update would not be retried.
    finish(address);
}

void AddressUpdate::finish(const QString& label) {
    // Cleared before the signals, so a slot connected to them can start a new tick.
    busy_ = false;
    if (label != label_) {
        label_ = label;
        emit labelChanged(label_);
    }
    emit tickDone();
}

} // namespace kvlserver
