#pragma once

// The station server's network data module: the notice server on port 5134. Management programs
// connect as kind MANAGER, log in, and then receive one TAB_POSTO each time the station's
// passings changed; the server reads nothing from its clients but their login. The login check,
// the bounded reads and the cut of a client that reads nothing are the link server's.
//
// The main window learns of connections by WM_NET_LINK (posted): wParam 1 a client connected,
// 2 a client disconnected; lParam the number of connections.

#include "Common/link/LinkProtocol.h"
#include "Common/util/WindowMessage.h"

#include <atomic>
#include <memory>

namespace kvl {
class LinkServer;
}

namespace kvlserver {

class TDataB;

class TDataNet {
public:
    explicit TDataNet(TDataB& dataB, quint16 port = kvl::LinkPortStation);
    ~TDataNet(); // stops the server

    TDataNet(const TDataNet&) = delete;
    TDataNet& operator=(const TDataNet&) = delete;

    void SetMainWindow(kvl::MessagePort* window);
    // Starts or stops the server when its state differs. A start that fails is logged with
    // code 200 ("Init net server! " + the reason) and shown; the program runs on without notices.
    bool SetServerActive(bool active);
    bool serverActive() const;
    quint16 serverPort() const;
    int clientCount() const;

    // TAB_POSTO to every logged-in management program (main thread).
    void SendTabPosto(int sect, int prog);
    static QStringList TabPostoLines(int sect, int prog);

private:
    TDataB& dataB_;
    quint16 port_;
    std::atomic<kvl::MessagePort*> window_{nullptr};
    std::unique_ptr<kvl::LinkServer> server_;
};

} // namespace kvlserver
