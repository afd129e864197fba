#pragma once

// Keeps the site's dynamic-DNS name on its public address: at the first show and every 30
// minutes the public address is looked up (HTTP GET; the answer trimmed is the address), and when
// it differs from the label's text, and a host name is set, the dynamic-DNS service is asked to
// update the name (GET with "hostname" and "myip", basic authentication). Any failure sets the
// label to "Err.!", so the next successful lookup updates the name again.
//
// The address must read as an IPv4 address before it is sent anywhere; the service's answer is
// logged on one line of at most 200 characters; the password is never logged or shown.

#include "Common/net/HttpClient.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace kvlserver {

class TDataB;

struct AddressSettings {
    QString lookupUrl;
    QString updateUrl;
    QString hostname;
    QString user;
    QString password;
    QString caFile;
};

class AddressUpdate : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 1800000;
    static QString Placeholder(); // "xxx.xxx.xxx.xxx"
    static QString Failed();      // "Err.!"

    AddressUpdate(TDataB& dataB, AddressSettings settings, QObject* parent = nullptr);

    // The first run and the 30-minute timer. Without a lookup address nothing runs.
    void Start();
    void Stop();
    // One tick of TIM_ipAddr; a tick while the last one is still under way is skipped.
    void TIM_ipAddrTimer();

    QString label() const { return label_; }
    bool busy() const { return busy_; }
    // Updates asked of the dynamic-DNS service so far.
    int updatesSent() const { return updatesSent_; }

    // True when `text` is a dotted IPv4 address (four numbers 0 to 255).
    static bool IsIpv4(const QString& text);
    // The update address with the two query values percent-encoded.
    static QUrl UpdateUrl(const QString& base, const QString& hostname, const QString& ip);

signals:
    void labelChanged(const QString& text);
    void tickDone();

private:
    void onLookup(const kvl::HttpReply& reply);
    void onUpdate(const QString& address, const kvl::HttpReply& reply);
    void finish(const QString& label);
    kvl::HttpRequest request(const QUrl& url, bool authenticated) const;

    TDataB& dataB_;
    AddressSettings settings_;
    kvl::HttpClient http_;
    QTimer TIM_ipAddr;
    QString label_;
    bool busy_ = false;
    int updatesSent_ = 0;
};

} // namespace kvlserver
