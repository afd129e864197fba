#pragma once

// Test helpers: a raw peer on a real socket, and a recorder of window messages.

#include "Common/link/LinkFrameReader.h"
#include "Common/link/LinkProtocol.h"
#include "Common/testmain/WaitUntil.h"
#include "Common/util/WindowMessage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <functional>
#include <memory>

namespace kvl::test {

class RawPeer {
public:
    // `from`: the address this side connects from (the loopback network has many).
    bool connectTo(quint16 port, const QHostAddress& from = QHostAddress::LocalHost) {
        startConnecting(port, from);
        return WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    // For a peer the server may close before it is seen connected: wait for its end instead.
    void startConnecting(quint16 port, const QHostAddress& from = QHostAddress::LocalHost) {
        socket.bind(from);
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    void send(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
    }
    void login(const QString& kind, qint64 offsetMs = 0,
               LoginFormat format = LoginFormat::CrLfEachLine) {
        send(EncodeClientLogin(
            kind, "-", LoginValue(QDateTime::currentDateTime().addMSecs(offsetMs)), format));
    }
    // Logs in and waits for the reply; returns its RO code (-1 without a reply).
    int loginAndWait(const QString& kind, qint64 offsetMs = 0) {
        const qsizetype before = messages.size();
        login(kind, offsetMs);
        if (!WaitUntil([&] {
                pump();
                return messages.size() > before;
            }))
            return -1;
        const LinkMessage& reply = messages.back();
        const LoginReply r = ReadLoginReply(reply.body);
        return reply.name == u"CLIENT_LOGIN" && r.found ? r.code : -1;
    }
    void pump() {
        const QByteArray data = socket.readAll();
        raw += data;
        for (const QByteArray& f : reader.feed(data, 0))
            if (auto m = ParseLinkFrame(f))
                messages << *m;
    }
    bool waitMessages(qsizetype n, int ms = 10000) {
        return WaitUntil(
            [&] {
                pump();
                return messages.size() >= n;
            },
            ms);
    }
    bool waitClosed(int ms = 10000) {
        return WaitUntil(
            [&] {
                pump();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            ms);
    }
    QStringList names() const {
        QStringList n;
        for (const auto& m : messages)
            n << m.name;
        return n;
    }

    QTcpSocket socket;
    LinkFrameReader reader;
    QByteArray raw;
    QList<LinkMessage> messages;
};

// A main-thread window that records what it receives; a command's body is copied during the call.
struct Recorded {
    int code;
    quintptr wParam;
    qintptr lParam;
    QStringList body;
};

class Recorder {
public:
    // `hasBody` tells which messages carry a body list in lParam.
    explicit Recorder(const std::function<bool(const WindowMessage&)>& hasBody)
        : port([this, hasBody](const WindowMessage& m) {
              Recorded r{m.code, m.wParam, m.lParam, {}};
              if (hasBody(m))
                  r.body = *reinterpret_cast<const QStringList*>(m.lParam);
              got << r;
              if (onMessage)
                  onMessage(m);
              return qintptr(0);
          }) {}
    QList<quintptr> params() const {
        QList<quintptr> p;
        for (const auto& r : got)
            p << r.wParam;
        return p;
    }
    MessagePort port;
    QList<Recorded> got;
    std::function<void(const WindowMessage&)> onMessage;
};

} // namespace kvl::test
