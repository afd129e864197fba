/*
 * Lets a test play the data modules behind MainLogic: the queries return plain fields that the
 * test sets, and the commands leave a trace it reads afterwards. The fields are independent, so
 * starting the network raises no link or client count by itself.
 */
#pragma once

// The data modules as the main window sees them, set by the test.

#include "ServerApp/core/MainLogic.h"

#include <QStringList>

namespace kvlsapp::test {

struct FakeServices : RelayServices {
    void StartNet(kvl::MessagePort* window) override { started = window; }
    void StopTimeLink() override { ++stops; }
    bool TimeLinkConnected() const override { return timeLink; }
    QString LoginReplyText() const override { return loginText; }
    int AppClientCount() const override { return app; }
    int DataClientCount() const override { return data; }
    int EngineSessionCount() const override { return sessions; }
    bool DatabaseConnected() override { return database; }
    // Kind 2 without a race number for connection 5 is kept as "2  5", with two spaces.
    void Reply(int kind, const QString& raceNumber, quint64 peer) override {
        replies << QStringLiteral("%1 %2 %3").arg(kind).arg(raceNumber).arg(peer);
    }

    kvl::MessagePort* started = nullptr;
    int stops = 0;
    bool timeLink = false;
    QString loginText;
    int app = 0;
    int data = 0;
    int sessions = 0;
    bool database = false;
    QStringList replies;
};

} // namespace kvlsapp::test
