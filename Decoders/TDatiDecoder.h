#pragma once
// The record a decoder reader hands to its owner (WM_DECODER_DATA).
//
// Self-contained on purpose: the lap engine and the consoles include it without pulling in
// the decoder library. One layout serves passings, status and clock; each kind fills only
// its own fields, and the defaults below are the "not reported" values, so a record built
// by hand (a manual passing) is consistent without filling every field.

#include <cstdint>

namespace kvl::decoders {

// Window-message code of the hand-over (WM_USER + 555).
inline constexpr int WM_DECODER_DATA = 0x62B;

// The message's first parameter: what the second one points to.
enum DecoderDataKind : int {
    dkPassing = 0, // const TDatiDecoder*, a passing
    dkStatus = 1,  // const TDatiDecoder*, a status
    dkClock = 2,   // const TDatiDecoder*, a clock tick of the decoder's race clock
    // 3 is never sent
    dkDiscovery = 4, // const QStringList*, one line per decoder found ("IP: a.b.c.d; ...")
    dkFailure = 5,   // const QString*, a reading pass that failed, for the message log
};

struct TDatiDecoder {
    int32_t nDeco = 0; // decoder line 1-20 of the sender; 0 = keyboard / hand-made
    int32_t input = 0; // loop or input inside the decoder; 0 when the family has none

    int32_t transp = 0; // transponder number (1, 2, 3 = photocells and keyboard)

    // Time of day on the family's clock; hour 24 and more means further days.
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milli = 0;

    uint64_t usRx = 0;     // decoder time in microseconds; 0 when the family has no clock
    int32_t progDeco = -1; // the decoder's passing number; -1 none; 0 = do not store
    int32_t hits = -1;     // -1 = not reported
    int32_t strength = -1; // -1 = not reported

    // Status fields
    int32_t noise = -1;      // loop noise level; -1 = not reported
    int32_t satellites = -1; // GPS satellites; -1 = not reported
    float voltStatus = -1;   // decoder supply voltage (V); negative = not reported
    float volt = -1;         // transponder voltage (V) of a passing; negative = not reported
    float tempStatus = -1;   // decoder temperature (°C); -1 = not reported
    float temp = -1;         // transponder temperature (°C) of a passing; -1 = not reported

    bool batLow = false;    // transponder battery low (passing)
    bool connected = false; // the sender is talking to its device (status)
    bool gps = false;       // the decoder has a GPS fix (status)

    int32_t flags = 0;         // the family's raw passing flags; 0 when none
    int32_t extra = 0;         // a further family-specific passing value; 0 otherwise
    bool resendAnswer = false; // answer to a resend request, not a passing
};

// Sets hour (24 and more for further days), minute, second and milli from `ms` (not negative).
inline void SetTimeOfDay(TDatiDecoder& rec, int64_t ms) {
    const int64_t hours = ms / 3600000;
    rec.hour = static_cast<uint16_t>(hours > 0xFFFF ? 0xFFFF : hours);
    rec.minute = static_cast<uint16_t>(ms / 60000 % 60);
    rec.second = static_cast<uint16_t>(ms / 1000 % 60);
    rec.milli = static_cast<uint16_t>(ms % 1000);
}

} // namespace kvl::decoders
