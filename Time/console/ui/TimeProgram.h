#pragma once

// The timing program's objects in their fixed order: the data module (database, settings), the
// network data module (the timing-link server), the lap engine, the console core and its window.
// Freed in the reverse order, after the window stopped the devices.

#include "Time/console/ConsoleCore.h"
#include "Time/engine/TDataB.h"

#include "Common/link/LinkServer.h"

#include <QtGlobal>

#include <memory>

namespace kvltime {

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
    std::unique_ptr<TFormMain> form;
};

// Waits, repainting the windows, until `minimumMs` have passed since tick `started`; returns at
// once when they have.
void WaitForSplash(quint32 started, quint32 minimumMs);

// The whole life of the program: splash, style, the objects, the message loop. Returns the
// process's exit code.
int RunTimeProgram(int& argc, char** argv, ConsoleRole role);

} // namespace kvltime
