/*
 * Joins the replayed engine to a real server and client, so a test can drive a race and check what
 * arrives over the socket. The engine notifies TDataNet as its observer, the server broadcasts,
 * and the client's handler stores each message in `inbox`, from which Next() takes them. `inbox`
 * is shared with the handler and must only be touched under `mutex`.
 */
#pragma once

// A replayed race whose timing-link server listens on 127.0.0.1 (port 0), with one client logged
// in that collects every message the server sends.

#include "Time/link/TDataNet.h"

#include "Time/engine/tests/EngineFixture.h"

#include "Common/link/LinkClient.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <vector>

namespace kvltime::test {

using Json = nlohmann::json;

inline constexpr int kLinkWaitMs = 5000;

class LinkRace : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        kvl::LinkServerConfig config = kvl::LinkServerConfig::timing();
        config.address = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free port, so the real one can be read from serverPort()
        // only after the server is active.
        config.port = 0;
        net = std::make_unique<TDataNet>(rec(), db, config);
        net->SetServerActive(true);
        m().setObserver(net.get());

        kvl::LinkClientOptions options;
        options.kind = QStringLiteral("SAPP");
        client = std::make_unique<kvl::LinkClient>(options);
        kvl::LinkClient::Handlers h;
        h.message = [this](const kvl::LinkMessage& msg) {
            std::lock_guard lock(mutex);
            inbox.push_back(msg);
        };
        client->setHandlers(h);
        client->start(QStringLiteral("127.0.0.1"), net->serverPort());
        // Broadcasts reach logged-in clients only; without this wait a test could lose its first
        // messages.
        ASSERT_TRUE(kvl::test::WaitUntil([this] { return client->isLoggedIn(); }));
    }
    // The client stops first so its handler no longer writes to the inbox. The engine must forget
    // the observer before `net` is destroyed, as it holds a bare pointer.
    void TearDown() override {
        client->stop();
        client.reset();
        m().setObserver(nullptr);
        net.reset();
        EngineFixture::TearDown();
    }

    // The next message of that name; the ones before it are dropped (their names go to
    // `skipped`).
    std::optional<kvl::LinkMessage> Next(const QString& name, QStringList* skipped = nullptr) {
        std::optional<kvl::LinkMessage> found;
        kvl::test::WaitUntil(
            [&] {
                std::lock_guard lock(mutex);
                // With A, B and C waiting, Next("B") drops A, returns B and leaves C for the next
                // call. If the name doesn't come within kLinkWaitMs, the result is empty.
                while (!inbox.empty()) {
                    kvl::LinkMessage msg = inbox.front();
                    inbox.erase(inbox.begin());
                    if (msg.name == name) {
                        found = msg;
                        return true;
                    }
                    if (skipped)
                        *skipped << msg.name;
                }
                return false;
            },
            kLinkWaitMs);
        return found;
    }

    static Json Body(const kvl::LinkMessage& msg) {
        EXPECT_EQ(msg.body.size(), 1);
        // A missing line is read as an empty string, which the parser rejects by throwing, so the
        // test fails here too.
        return Json::parse(msg.body.value(0).toStdString());
    }

    std::unique_ptr<TDataNet> net;
    std::unique_ptr<kvl::LinkClient> client;
    std::mutex mutex;
    std::vector<kvl::LinkMessage> inbox;
};

} // namespace kvltime::test
