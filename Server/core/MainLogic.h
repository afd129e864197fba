#pragma once

// What the station server's main window shows and decides, without widgets: the lamps of the
// database, the data link and the public address, the status panel, the session list, the
// handling of the servers' window messages, the first show (database, servers, address update),
// the questions on closing and after the setup dialog, and the menu actions.

#include "Server/core/AddressUpdate.h"
#include "Server/core/ExchangeFiles.h"

#include "Common/util/WindowMessage.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace kvlserver {

class TDataB;
class TDataNet;

// One open session of the station data link.
struct StationSession {
    quint32 id = 0;
    QString peer;
    QDateTime connected;
};

// The station data link (port 2212) as the window sees it; none until a program plugs one in.
class StationSessions {
public:
    virtual ~StationSessions() = default;
    // Starts the server; false, with the reason, when it cannot.
    virtual bool StartDataLink(kvl::MessagePort* window, QString* error) = 0;
    // The open sessions, in list order (taken under the session-list lock).
    virtual QList<StationSession> Sessions() const = 0;
};

// What the window asks the user; the form shows boxes, tests answer.
class MainPrompts : public ExchangePrompts {
public:
    // "Confirm shutdown?" with OK and Cancel; true for OK.
    virtual bool ConfirmShutdown(const QString& text) = 0;
    // The setup dialog, modal; true when it saved ("yes").
    virtual bool RunSetup() = 0;
    virtual void Warning(const QString& text) = 0;
};

class MainLogic : public QObject {
    Q_OBJECT
public:
    enum class Lamp { Off, Green, Red };

    MainLogic(TDataB& dataB, TDataNet& dataNet, MainPrompts& prompts,
              StationSessions* sessions = nullptr, QObject* parent = nullptr);
    ~MainLogic() override;

    kvl::MessagePort* port() const { return port_.get(); }

    void FormCreate(); // loads the log
    void FormShow();   // the first show only
    // False when the window must stay open (the user cancelled).
    bool FormCloseQuery();
    void FormClose(); // saves the log, stops the servers and the address update
    // The session is ending (or SIGTERM): the window closes without a question.
    void SetEndSession() { endSession_ = true; }

    void ACT_setupExecute();
    void ACT_deleteListExecute();
    void ACT_importaExecute();
    void ACT_esportaExecute();

    void WMServerEvent(quintptr code, qintptr lParam);
    void WMNetLink(quintptr code, qintptr lParam);

    Lamp dbLamp() const { return dbLamp_; }
    Lamp dataLinkLamp() const { return dataLinkLamp_; }
    Lamp ipLamp() const;
    QString dbAddressText() const { return dbAddress_; }
    QString sessionCountText() const { return sessionCount_; } // LAB_DScount
    QString ipText() const;                                    // LAB_ip
    QString statusText(int panel) const;
    QStringList sessionLines() const { return sessionLines_; }
    AddressUpdate* addressUpdate() const { return address_.get(); }

    // "%08X %s %s (%s)": the session's number, its address, an empty field, its connect time.
    static QString SessionLine(const StationSession& s);

signals:
    void changed();

private:
    void redrawSessions();

    TDataB& dataB_;
    TDataNet& dataNet_;
    MainPrompts& prompts_;
    StationSessions* sessions_;
    std::unique_ptr<kvl::MessagePort> port_;
    std::unique_ptr<AddressUpdate> address_;
    ExchangeFiles exchange_;
    bool shown_ = false;
    bool endSession_ = false;
    Lamp dbLamp_ = Lamp::Off;
    Lamp dataLinkLamp_ = Lamp::Off;
    QString dbAddress_;
    QString sessionCount_ = QStringLiteral("-");
    QString netClients_ = QStringLiteral("Nw: 0");
    QStringList sessionLines_;
};

} // namespace kvlserver
