#pragma once

// The race commands the console of the timing program receives as window message
// WM_RACE_COMMAND (wParam = the code): from the link server and its one-second timer, the loop-2
// link client, the race tree, the start detector and the Stop action.

#include "Common/util/WindowMessage.h"

namespace kvltime {

constexpr int WM_RACE_COMMAND = kvl::WM_USER;

enum RaceCommand : int {
    rcClientConnected = 1,
    rcClientDisconnected = 2,
    rcSendDbToLoop2 = 3,
    rcDbReceived = 4,
    rcManualPassing = 5,
    rcLoadRace = 6,
    rcStartRace = 7,
    rcLoop2Updates = 8,
    rcEndRace = 9,
    rcWarmup = 10,
    rcLoadSelectedRace = 11,
    rcLinkUp = 12,
    rcEventStatus = 13,
    rcChangeDuration = 14,
    rcChangeMinimum = 15,
    rcNewCompetitor = 16,
    rcForwardCompetitor = 17,
    rcTeamDriverChange = 18,
    rcDisplayCommand = 19,
    rcWarmupTick = 20,
    rcLoop2Connected = 21,
    rcLoop2Disconnected = 22,
};

} // namespace kvltime
