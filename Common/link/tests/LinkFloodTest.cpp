// Floods from a few addresses against the timing link's servers (the timing program's 5133, the
// relay's 5132): connections that never log in, and clients that all log in from one address,
// never keep a client of another address out.

#include "Common/link/LinkServer.h"
#include "LinkTestPeer.h"

#include "Common/testmain/SilentFlood.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QThread>

#include <memory>

using namespace kvl;
using namespace kvl::test;

namespace {

struct Served {
    const char* name;
    LinkServerConfig (*config)();
};

void PrintTo(const Served& s, std::ostream* os) {
    *os << s.name;
}

class LinkFloodTest : public ::testing::TestWithParam<Served> {
protected:
    void SetUp() override {
        LinkServerConfig config = GetParam().config();
        config.address = QHostAddress::LocalHost;
        config.port = 0;
        server = std::make_unique<LinkServer>(config);
        server->setLogWriter([this](const QString& line) {
            QMutexLocker lock(&mutex);
            lines << line;
        });
        server->start();
        ASSERT_NE(server->serverPort(), 0);
    }
    void TearDown() override {
        server->setLogWriter({});
        server->stop();
    }
    qsizetype logged(const QString& part) {
        QMutexLocker lock(&mutex);
        return lines.filter(part).size();
    }

    std::unique_ptr<LinkServer> server;
    QMutex mutex;
    QStringList lines;
};

// 200 silent sockets from two addresses, connected again at once whenever they are closed: every
// half second a real client from a third address connects, logs in after a while, and never
// fails.
TEST_P(LinkFloodTest, SilentConnectionsFromTwoAddressesNeverCloseARealClientBeforeItsLogin) {
    SilentFlood flood(server->serverPort(), {"127.0.0.2", "127.0.0.3"}, 200);
    ASSERT_TRUE(WaitUntil([&] { return flood.reconnects() > 200; }));
    int failures = 0;
    for (int round = 0; round < 30; ++round) {
        RawPeer real;
        ASSERT_TRUE(real.connectTo(server->serverPort()));
        QThread::msleep(500); // the pace of a client's queries, not a wait for an event
        if (real.loginAndWait("MANAGER") != 0)
            ++failures;
        real.socket.abort();
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(logged("from 127.0.0.2"), 0); // the flood met the bounds
    EXPECT_EQ(logged("from 127.0.0.1"), 0);
}

// The login is a clock reading anyone can compute: one address logs in as many clients as it
// likes, yet holds only its own places, and a client of another address still logs in.
TEST_P(LinkFloodTest, ClientsLoggedInFromOneAddressLeavePlacesForTheOthers) {
    const int perAddress = LinkServerConfig().maxClientsPerAddress;
    std::vector<std::unique_ptr<RawPeer>> many;
    int accepted = 0;
    for (int i = 0; i < 30; ++i) {
        many.push_back(std::make_unique<RawPeer>());
        RawPeer& p = *many.back();
        ASSERT_TRUE(p.connectTo(server->serverPort(), QHostAddress("127.0.0.2")));
        p.login("MANAGER");
        // A refused client gets no reply: the server closes it.
        ASSERT_TRUE(WaitUntil([&] {
            p.pump();
            return !p.messages.isEmpty() || p.socket.state() == QAbstractSocket::UnconnectedState;
        }));
        accepted += p.messages.isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(accepted, perAddress);
    EXPECT_TRUE(WaitUntil([&] { return server->clientCount() == perAddress; }));
    RawPeer other;
    ASSERT_TRUE(other.connectTo(server->serverPort(), QHostAddress("127.0.0.3")));
    EXPECT_EQ(other.loginAndWait("MANAGER"), 0);
    EXPECT_TRUE(WaitUntil([&] { return server->clientCount() == perAddress + 1; }));
    // Refusals make one line a minute per address.
    EXPECT_EQ(logged("refuses the login from 127.0.0.2: every place of its address is taken"), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, LinkFloodTest,
                         ::testing::Values(Served{"timing", &LinkServerConfig::timing},
                                           Served{"relay", &LinkServerConfig::relay}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
