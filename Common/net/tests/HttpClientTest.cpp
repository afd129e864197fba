// The HTTP client against a small server on the loopback network: what it sends, how it bounds
// what it reads and how long it waits, and what it refuses.

#include "Common/net/HttpClient.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <optional>

using namespace kvl;
using kvl::test::WaitUntil;

namespace {

// Answers each request with `answer` (nothing at all when it is empty) and keeps what it read.
class TinyHttpServer {
public:
    // Serves from the test thread's event loop while the client blocks on its own worker thread,
    // so the test must process events for an answer to come.
    explicit TinyHttpServer(QByteArray answer) : answer_(std::move(answer)) {
        // Port 0 lets the system pick a free one, which url() then reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // Appended, since the header block may arrive in several pieces.
                request += s->readAll();
                // A TLS hello (not "GET") is answered at once, so it fails at once.
                if ((request.contains("\r\n\r\n") || !request.startsWith("G")) &&
                    !answer_.isEmpty()) {
                    s->write(answer_);
                    // Closes only after the pending bytes of the answer are written.
                    s->disconnectFromHost();
                }
            });
        });
    }
    QUrl url(const QString& path = "/ip") const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    QByteArray request;

private:
    QTcpServer server_;
    QByteArray answer_;
};

QByteArray answer(int status, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) +
           " X\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Makes the queued request synchronous for a test. The callback writes to a local by reference, so
// the wait of 30 s is longer than the default request limit of 15 s: the client's own time-out is
// reported first.
HttpReply run(HttpClient& client, const HttpRequest& request) {
    std::optional<HttpReply> got;
    client.get(request, [&](const HttpReply& r) { got = r; });
    EXPECT_TRUE(WaitUntil([&] { return got.has_value(); }, 30000));
    // Without a reply the caller gets a default one, which is not ok.
    return got.value_or(HttpReply{});
}

TEST(HttpClient, SendsBasicAuthenticationAndBoundsTheReply) {
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        bool ok;
        qsizetype bodySize;
    };
    // The sizes show that the body is passed on untrimmed, 9 bytes with its space and newline,
    // that 10000 bytes are cut to the default 4096 and still count as ok, and that a refusal keeps
    // its 7-byte body.
    const Case cases[] = {
        {"short answer", 200, " 1.2.3.4\n", true, 9},
        {"answer past 4 KiB is cut", 200, QByteArray(10000, 'x'), true, 4096},
        {"refused login", 401, "badauth", false, 7},
        {"server error", 500, "", false, 0},
    };
    // One client serves all the cases, while each case has a server of its own on a new port.
    HttpClient client;
    for (const Case& c : cases) {
        TinyHttpServer server(answer(c.status, c.body));
        HttpRequest request;
        request.url = server.url("/v3/update?hostname=a.example&myip=1.2.3.4");
        request.user = "user";
        // The colon is deliberate: Basic authentication separates user and password at the first
        // colon, so later ones belong to the password.
        request.password = "s3cret:pw";
        const HttpReply reply = run(client, request);
        EXPECT_EQ(reply.ok, c.ok) << c.what << " " << reply.error.toStdString();
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.body.size(), c.bodySize) << c.what;
        EXPECT_TRUE(server.request.startsWith(
            "GET /v3/update?hostname=a.example&myip=1.2.3.4 HTTP/1.1\r\n"))
            << c.what;
        EXPECT_TRUE(server.request.contains("Authorization: Basic " +
                                            QByteArray("user:s3cret:pw").toBase64() + "\r\n"))
            << c.what;
        if (!c.ok) {
            EXPECT_FALSE(reply.error.contains("s3cret")) << c.what;
        }
    }
}

TEST(HttpClient, GivesUpOnASilentServerAndRefusesOtherSchemes) {
    HttpClient client;
    // An empty answer makes the server accept and read the request but never reply.
    TinyHttpServer silent{QByteArray()};
    HttpRequest request;
    request.url = silent.url();
    request.timeoutMs = 300;
    const HttpReply late = run(client, request);
    EXPECT_FALSE(late.ok);
    EXPECT_FALSE(late.error.isEmpty());

    // The scheme is refused before any connection, so no server has to listen there.
    request.url = QUrl("ftp://127.0.0.1/ip");
    const HttpReply ftp = run(client, request);
    EXPECT_FALSE(ftp.ok);
    EXPECT_TRUE(ftp.error.startsWith("Not an http or https address")) << ftp.error.toStdString();
}

TEST(HttpClient, ACertificateThatCannotBeCheckedFailsTheRequest) {
    // A plain server spoken to as https: the handshake fails; nothing is taken as an answer.
    HttpClient client;
    TinyHttpServer plain(answer(200, "1.2.3.4"));
    HttpRequest request;
    request.url = plain.url();
    // Host and port stay the same, so the TLS hello reaches the plain server and gets HTTP text
    // back.
    request.url.setScheme("https");
    const HttpReply reply = run(client, request);
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.body.isEmpty());
}

} // namespace
