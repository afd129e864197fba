// The FTP results page against a pyftpdlib server started by the test: when pages go out (ticks
// set by the test), the final "Stop" page, a server that is down and then up, the 903/904 series,
// the password moved out of the settings, and the login inside TLS when the server offers it.

#include "PublishFixture.h"

#include "Web/publish/TFRM_time2Race.h"

#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/util/TickCount.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace kvlweb;
using namespace kvlweb::test;

namespace {

// The smallest page the tests can read back: the flag shows the race state, and the lap count
// tells one stored page from another.
const char* const Template = R"(<?xml version="1.0" encoding="UTF-8"?>
<resultspage><label key="flag"/><label key="laps"/><results/></resultspage>
)";

// Stands in for the main window and keeps the last remote name it was told, so a test can see that
// FormCreate announced it.
struct Window : MainWindowReceiver {
    void RaceFeed(quintptr code, const QStringList* lines) override {
        if (code == FeedRemoteName && lines)
            remoteName = lines->value(0);
    }
    void NetLink(quintptr, qintptr) override {}
    QString remoteName;
};

// Wires a real TDataNet to the form, so the tests drive it with link messages as they would
// arrive, while the FTP server's folder and the log folder lie in one temporary directory.
class FtpPage : public ::testing::Test {
protected:
    void SetUp() override {
        // The form's clock is this counter, so intervals pass only when a test says so, however
        // long the real transfers take. The lambda holds the fixture's address and must be removed
        // in TearDown.
        kvl::SetTickSource([this] { return tick; });
        root = dir.filePath("root");
        QDir().mkpath(root);
        QDir().mkpath(dir.filePath("log"));
        QFile t(dir.filePath("Current.xml"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(Template);
    }
    void TearDown() override { kvl::SetTickSource({}); }

    // Settings, retry times and the window pointer all have to be in place before FormCreate,
    // which reads the first, passes the second to the uploader and announces the remote name to
    // the third.
    void create(quint16 port, const QString& remoteName, const QString& password = "pw") {
        kvl::Registry section("Web\\time2race");
        section.writeString("host", QString("127.0.0.1:%1").arg(port));
        section.writeString("username", "web");
        // Written as a plain setting on purpose, so that reading the account has a password to
        // move to the secret store.
        section.writeString("password", password);
        section.writeString("nomexml", remoteName);
        dataB.logFolder = dir.filePath("log") + "/";
        page.timing = {200, 800};
        page.window = &window;
        page.FormCreate(dir.path());
        net.SetReceivers(&page, nullptr, nullptr);
    }
    quint16 startServer(TestProcess& server, quint16 port = 0, const QStringList& more = {}) {
        return startListening(server, FTPSERVER_PATH,
                              QStringList{"--port", QString::number(port), "--root", root} + more);
    }
    // One race-data message `ms` after the previous one.
    void after(quint32 ms, bool running, int laps = 0) {
        // The clock moves before the message is handled, so the form sees the new time.
        tick += ms;
        net.HandleMessage(raceData({{"idbatt", "{K1}"}, {"incorso", running}, {"laps", laps}}));
    }
    // A file that is missing or cannot be opened reads as empty, so waiting for some content
    // simply goes on until the first upload has arrived.
    QString stored(const QString& name = "page.xml") const {
        QFile f(QDir(root).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Counts the log lines carrying this code in brackets.
    int logged(int code) {
        return int(dataB.log().lines().filter(QString("[%1]:").arg(code)).size());
    }

    quint32 tick = 1000;
    QTemporaryDir dir;
    QString root;
    // The order matters: net refers to dataB, and page to dataB and to net's model. Members are
    // destroyed in reverse, so the form goes first.
    TDataB dataB;
    TDataNet net{dataB, 0};
    Window window;
    TFRM_time2Race page{dataB, net.model()};
};

// The form is made at tick 1000. Messages at 2000, 3000 and 4000 are too early, and the one at
// 5000 sends the first page. The race stops at 7000, 2000 ms after that page, so the final one
// waits through 8000 and goes out at 9000.
TEST_F(FtpPage, StoresAtMostEvery4000msThenTheFinalPage) {
    TestProcess server;
    const quint16 port = startServer(server);
    ASSERT_NE(port, 0) << server.err.toStdString();
    create(port, "page.xml");
    EXPECT_EQ(window.remoteName, "page.xml");
    EXPECT_FALSE(kvl::Registry("Web\\time2race").valueExists("password")) << "moved";
    EXPECT_EQ(kvl::SecretStore::Read("Web", "time2racePassword"), "pw");

    after(0, true, 1);
    EXPECT_EQ(page.pageState(), 1);
    // The login must be finished before the first page is due, or handing it over would log a 901
    // and break the check for an empty error log below.
    ASSERT_TRUE(WaitUntil([&] { return page.uploader()->state() == FtpUploader::Ready; }, 30000));
    const auto stores = [&] {
        // Reads the server's pending output first, so that the count is up to date.
        server.pump();
        return server.err.count("cmd STOR");
    };
    for (int i = 0; i < 3; ++i)
        after(1000, true, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("log/Test.xml"))) << "3000 ms: too early";
    after(1000, true, 2); // 4000 ms after the form was made
    ASSERT_TRUE(WaitUntil([&] { return stored().contains(">Green<"); }, 30000));
    EXPECT_TRUE(QFile::exists(dir.filePath("log/Test.xml")));
    after(1000, true, 3);
    after(1000, false, 3); // the race stops: the final page waits for the interval
    EXPECT_EQ(page.pageState(), 2);
    after(1000, false, 3);
    EXPECT_EQ(page.pageState(), 2);
    after(1000, false, 3);
    EXPECT_EQ(page.pageState(), 0) << "final page handed over 4000 ms after the last";
    ASSERT_TRUE(WaitUntil([&] { return stored().contains(">Stop<"); }, 30000));
    // The page can be visible in the folder before the server's command log has been read, so the
    // count is waited for too.
    EXPECT_TRUE(WaitUntil([&] { return stores() == 2; })) << server.err.toStdString();
    EXPECT_EQ(logged(901) + logged(903) + logged(904) + logged(905), 0)
        << dataB.log().lines().join('\n').toStdString();
    // Both transfers use a login without TLS, but the note is written once, as only a failure
    // makes it due again.
    EXPECT_EQ(dataB.log().lines().filter("FTP login without TLS").size(), 1);
    after(1000, false, 3);
    // This message comes 6000 ms after the final page, well past the interval, so it is the idle
    // state and not the throttle that keeps a page from going out.
    after(5000, false, 3);
    EXPECT_EQ(page.pageState(), 0);
    EXPECT_FALSE(page.uploader()->pagePending()) << "idle";
    EXPECT_LT(server.err.indexOf("cmd USER"), server.err.indexOf("cmd STOR"));
    EXPECT_EQ(server.err.count("cmd USER"), 1) << "one control connection";
}

// With an empty name SaveAndUpload returns before writing, connecting or checking the worker's
// state, so neither Test.xml nor a 901 appears. It still takes its turn at tick 5000; the stop at
// 7000 is then too early, and the message at 11000 brings the state back to 0.
TEST_F(FtpPage, NoRemoteNameWritesNothing) {
    create(1, "");
    EXPECT_EQ(window.remoteName, "");
    after(0, true);
    for (int i = 0; i < 5; ++i)
        after(1000, true);
    after(1000, false);
    after(4000, false);
    EXPECT_EQ(page.pageState(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("log/Test.xml")));
    EXPECT_EQ(page.uploader()->state(), FtpUploader::NotConnected) << "nothing to store";
    EXPECT_EQ(dataB.log().LogCount(), 0);
}

TEST_F(FtpPage, AMissingOrBrokenTemplateUploadsNothingWhileRunning) {
    // The empty content stands for no template file at all, the other for XML that ends too soon.
    // Both must lead to the same message and the same behaviour.
    for (const QByteArray& content : {QByteArray(), QByteArray("<resultspage><label>")}) {
        QFile::remove(dir.filePath("Current.xml"));
        if (!content.isEmpty()) {
            QFile t(dir.filePath("Current.xml"));
            ASSERT_TRUE(t.open(QIODevice::WriteOnly));
            t.write(content);
        }
        QStringList boxes;
        dataB.SetErrorPresenter([&](const QString& text) { boxes << text; });
        TFRM_time2Race broken(dataB, net.model());
        dataB.logFolder = dir.filePath("log") + "/";
        broken.FormCreate(dir.path());
        // This form is made without create(), so its name is given directly; without one, nothing
        // would be saved for a different reason than the template.
        broken.SetRemoteName("page.xml");
        net.SetReceivers(&broken, nullptr, nullptr);
        EXPECT_EQ(boxes, QStringList{"Error loading Current.xml"});
        after(0, true);
        // Eight seconds cover two whole intervals, so a missing Test.xml is not just the throttle
        // at work.
        for (int i = 0; i < 8; ++i)
            after(1000, true);
        EXPECT_FALSE(QFile::exists(dir.filePath("log/Test.xml")));
        after(1000, false);
        after(4000, false);
        EXPECT_EQ(broken.pageState(), 0);
        // The last save is called by RaceFeed itself and not through the callback, so it happens
        // even without a usable template, and the page serializes to zero bytes.
        QFile copy(dir.filePath("log/Test.xml"));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << "the final attempt saves the empty page";
        EXPECT_EQ(copy.size(), 0);
        // The copy must go, or the second pass would find it during its running phase.
        QFile::remove(dir.filePath("log/Test.xml"));
        // The form is destroyed at the end of this pass, so net must not keep pointing at it.
        net.SetReceivers(nullptr, nullptr, nullptr);
    }
}

TEST_F(FtpPage, AServerDownThenUpGetsTheNewestPage) {
    quint16 port = 0;
    {
        // Listening on port 0 lets the system pick a free port. Closing the probe leaves a known
        // port that refuses connections until the server is started there later.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    create(port, "page.xml");
    after(0, true, 1);
    after(4000, true, 1);
    after(4000, true, 2);
    // Refused again and again: one 903 for the series, 904 for every second failure.
    ASSERT_TRUE(WaitUntil([&] { return logged(904) >= 2; }, 30000));
    EXPECT_EQ(logged(903), 1);
    // Two pages were handed over while the worker was not ready, but only the first of them is
    // logged.
    EXPECT_EQ(logged(901), 1);
    EXPECT_TRUE(dataB.log().lines().filter("[903]: Ftp error code: 7").size() == 1);
    // The password must not turn up in any logged error text.
    EXPECT_FALSE(dataB.log().lines().join('\n').contains("pw"));
    {
        TestProcess server;
        ASSERT_EQ(startServer(server, port), port) << server.err.toStdString();
        // Two laps belong to the second page. The first, with one lap, was replaced while the
        // server was down and must never be stored.
        ASSERT_TRUE(WaitUntil([&] { return stored().contains(R"(key="laps">2<)"); }, 30000));
        ASSERT_TRUE(WaitUntil([&] {
            server.pump();
            return server.err.contains("cmd STOR");
        }));
        EXPECT_EQ(server.err.count("cmd STOR"), 1) << "only the newest page";
        // The success ends the first error series by clearing requestErrorReported_, which lets
        // the next failure log a second 903.
        ASSERT_TRUE(WaitUntil([&] { return page.uploader()->state() == FtpUploader::Ready; }));
    }
    after(4000, true, 3); // the server is gone again: a new series
    ASSERT_TRUE(WaitUntil([&] { return logged(903) == 2; }, 30000));
    // Retries go on in the background, so the worker may be caught at any of these points; it just
    // must not be idle and connected with the page gone.
    EXPECT_TRUE(page.uploader()->pagePending() || page.uploader()->state() == FtpUploader::Busy ||
                page.uploader()->state() == FtpUploader::NotConnected);
}

TEST_F(FtpPage, LoginInsideTlsWhenTheServerOffersIt) {
    const QString pem = dir.filePath("test.pem");
    QProcess openssl;
    // A self-signed certificate serves as its own authority. The address is also given as a
    // subject alternative name, so the client can match it to the host it connects to.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                              "-keyout", pem, "-out", dir.filePath("cert.pem")});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    // The server takes key and certificate from one file, so the certificate is appended to the
    // key.
    QFile key(pem), cert(dir.filePath("cert.pem"));
    ASSERT_TRUE(key.open(QIODevice::Append) && cert.open(QIODevice::ReadOnly));
    key.write(cert.readAll());
    key.close();
    // FormCreate reads this setting, so it has to be written before create(), which leaves it
    // alone.
    kvl::Registry("Web\\time2race").writeString("cafile", dir.filePath("cert.pem"));

    TestProcess server;
    const quint16 port = startServer(server, 0, {"--cert", pem});
    ASSERT_NE(port, 0) << server.err.toStdString();
    create(port, "page.xml");
    after(0, true, 1);
    after(4000, true, 1);
    ASSERT_TRUE(WaitUntil(
        [&] {
            server.pump();
            return server.err.contains("cmd PASS");
        },
        30000));
    const qsizetype auth = server.err.indexOf("cmd AUTH");
    // indexOf gives -1 when the command is absent, and -1 would pass the comparison that follows,
    // so this check has to come first.
    ASSERT_GE(auth, 0);
    EXPECT_LT(auth, server.err.indexOf("cmd USER")) << "the login travels inside TLS";
    EXPECT_EQ(dataB.log().lines().filter("FTP login without TLS").size(), 0);
    // pyftpdlib 1.5.7 resets TLS data connections with this libcurl: the login is what is checked.
}

} // namespace
