#pragma once

// The data modules of the relay behind the services its main window asks for.

#include "ServerApp/core/MainLogic.h"
#include "ServerApp/core/TDataB.h"
#include "ServerApp/core/TDataNet.h"

#include <functional>

namespace kvlsapp {

class RelayModules : public RelayServices {
public:
    RelayModules(TDataB& dataB, TDataNet& net) : dataB_(dataB), net_(net) {}

    // Called once the network has started (the program tells its ports).
    std::function<void()> started;

    void StartNet(kvl::MessagePort* window) override {
        net_.Start(window, 20, dataB_.addrTime);
        if (started)
            started();
    }
    void StopTimeLink() override { net_.StopTimeLink(); }
    bool TimeLinkConnected() const override { return net_.TimeLinkConnected(); }
    QString LoginReplyText() const override { return net_.LoginReplyText(); }
    int AppClientCount() const override { return net_.AppClientCount(); }
    int DataClientCount() const override { return net_.DataClientCount(); }
    int EngineSessionCount() const override { return dataB_.EngineSessionCount(); }
    bool DatabaseConnected() override { return dataB_.CheckConnected(); }
    void Reply(int kind, const QString& raceNumber, quint64 peer) override {
        if (kind == 1)
            net_.ReplyDrivers(raceNumber, peer);
        else
            net_.ReplyDriverLaps(raceNumber, peer);
    }

private:
    TDataB& dataB_;
    TDataNet& net_;
};

} // namespace kvlsapp
