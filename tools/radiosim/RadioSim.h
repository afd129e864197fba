#pragma once
// radiosim's transmitter: reads the frames the display radio writes, tells what each carries,
// and makes the answer line a transmitter gives. No I/O here.

#include "Decoders/VeroFrames.h"

#include <QByteArray>
#include <QString>

namespace kvl::radiosim {

// One line telling what a whole frame carries ("lap", "flag" or "settings" and its fields).
QString Describe(const QByteArray& frame);

// The transmitter's answer to frame number `n`: 11 characters, the last one CR.
QByteArray Answer(uint8_t type, int n);

} // namespace kvl::radiosim
