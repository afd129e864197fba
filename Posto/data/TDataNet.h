#pragma once

// The post's timing-link server (5133): clients log in as "-", "MANAGER", "NET" or "WEB"; the post
// sends them one message of its own, NEW_POSTO, for each counted passing of a known competitor
// on a Start/Finish post. Connection counts go to the main window as WM_POST_STATUS 1 and 2.

#include "TDM_gara.h"

#include "Common/link/LinkServer.h"

#include <QStringList>

#include <memory>

namespace kvlposto {

class TDataNet {
public:
    // `port` 0: a free port (tests).
    TDataNet(TDM_gara& gara, quint16 port = kvl::LinkPortTiming);
    ~TDataNet();
    TDataNet(const TDataNet&) = delete;
    TDataNet& operator=(const TDataNet&) = delete;

    void SetNotifyWindow(kvl::MessagePort* window);
    // Throws kvl::Error ("Error in general initialization!" and the reason) when the port cannot
    // be bound.
    void SetServerActive(bool active);
    quint16 serverPort() const;
    kvl::LinkServer& server() { return *server_; }

    // The JSON line of NEW_POSTO; empty when there is nothing to announce.
    QString NewPostoJson(const PassingResult& r);
    void SendNewPosto(const PassingResult& r);

    // "[numGara] nome cognome", or "nome cognome" without a race number; "" without a row.
    QString CompetitorName(int id);

private:
    TDM_gara& gara_;
    std::unique_ptr<kvl::LinkServer> server_;
};

} // namespace kvlposto
