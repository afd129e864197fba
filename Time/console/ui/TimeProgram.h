#pragma once

// The timing program's objects in their fixed order: the data module (database, settings), the
// network data module (the timing-link server), the lap engine, the console core and its window.
// Freed in the reverse order, after the window stopped the devices.

#include "Time/console/ConsoleCore.h"
#include "Time/engine/TDataB.h"

#include "Common/link/LinkServer.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class QApplication;

namespace kvltime {

class Loop2Client;
class SecondLoopConsole;
class SecondLoopStores;
class TDataNet;
class TDM_gara;
class TFormMain;

class TimeProgram {
public:
    struct Options {
        ConsoleRole role = ConsoleRole::Time;
        TDataB::StartOptions database;
        kvl::LinkServerConfig link = kvl::LinkServerConfig::timing();
        TDataB::StartUi startUi;
        // The second loop's peers: the main station's link and engine server ports.
        quint16 mainLinkPort = 5133;
        quint16 mainEnginePort = 12010;
    };

    explicit TimeProgram(const Options& options);
    ~TimeProgram();
    TimeProgram(const TimeProgram&) = delete;
    TimeProgram& operator=(const TimeProgram&) = delete;

    // False when the database could not be opened: the program ends (the operator was told).
    bool started() const { return form != nullptr; }

    std::unique_ptr<RaceRecords> records;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TDataNet> dataNet;
    std::unique_ptr<TDM_gara> engine;
    std::unique_ptr<ConsoleCore> core;
    // The second loop's link and exchange (null on the main station).
    std::unique_ptr<Loop2Client> loop2Link;
    std::unique_ptr<SecondLoopStores> loop2Stores;
    std::unique_ptr<SecondLoopConsole> loop2;
    std::unique_ptr<TFormMain> form;
};

// Waits, repainting the windows, until `minimumMs` have passed since tick `started`; returns at
// once when they have.
void WaitForSplash(quint32 started, quint32 minimumMs);

// The whole life of the program: splash, style, the objects, the message loop. Returns the
// process's exit code.
int RunTimeProgram(int& argc, char** argv, ConsoleRole role);
// The same with options read from the command line already.
int RunTimeProgram(int& argc, char** argv, ConsoleRole role,
                   const std::function<bool(QApplication&, TimeProgram::Options&)>& configure);

} // namespace kvltime
