#pragma once

// The output/input board and the display radio threads behind the console's device interfaces,
// made from the in-memory device settings as the console's start and its settings command make
// them.

#include "ConsoleDevices.h"

#include "Time/engine/RaceState.h"

#include <QString>

#include <memory>

namespace kvltime {

class TDataB;
class TDataNet;

// The board's address as "IOaddr" gives it: a dotted IPv4 address with an optional port. A host
// name gives no address (the board thread takes addresses only), so no board is reached.
struct BoardAddress {
    QString host;
    int port = 0;
};
BoardAddress BoardAddressOf(const QString& ioAddr);

// The board with the register map, protocol and address of `s`, the outputs programme of the
// settings table ("progOut_%d"), the default device password as its login; every change of its
// signals is announced on the timing link of `net` (none without one).
std::unique_ptr<OutputBoard> MakeBoard(const TSetup& s, const TDataB& dataB, TDataNet* net);
// The radio on COM port ComVero (none for 0) with txVero transmissions and base id idVero.
std::unique_ptr<DisplayRadio> MakeRadio(const TSetup& s);

} // namespace kvltime
