#pragma once

#include <QtGlobal>

namespace kvl {

// For the suite's long-lived TCP connections (timing links, database sessions): keep-alive probes
// after 10 s of silence, every 5 s, the connection ending after 3 unanswered (25 s); and data
// sent but not acknowledged for 25 s ends it too. A peer that vanishes without closing (a board or
// a tablet off the wireless network, a PC switched off) is noticed within 25 s instead of hours,
// whether the connection was silent or had data on its way, and its place is freed. False when the
// system refused an option.
bool SetShortKeepAlive(qintptr socketDescriptor);

} // namespace kvl
