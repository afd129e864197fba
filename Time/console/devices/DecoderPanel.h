#pragma once

// What the decoder status panel shows: one decoder line at a time, chosen with its selector. The
// console core fills it from the decoders and their status records; the window only draws it.

#include <QString>

namespace kvltime {

struct DecoderPanel {
    int selected = 1;    // decoder line 1-20
    QString decoderHint; // the decoder's own description
    QString eventsHint;  // its connection events, one a line; "-" when none
    QString transp = QStringLiteral("-");
    QString input = QStringLiteral("-");
    QString noise = QStringLiteral("-");
    QString noiseColor; // empty: transparent
    bool gpsVisible = false;
    QString gpsHint;
    bool disconnected = false; // maroon from the first disconnection until the decoders' next start
    // Failed reading passes of the decoder, and failures of the console while showing what the
    // decoders sent (the message log tells each kind): shown while not 0.
    int readFailures = 0;
    int intakeFailures = 0;

    // "%4.1fV" / "-" and "%.0f°" / "-", joined by " / ".
    static QString InputText(float volt, float temperature);
    // The noise as a whole number ("-" when not reported) and its colour: silver below 30, orange
    // up to 99, red from 100.
    static QString NoiseText(int noise);
    static QString NoiseColor(int noise);
};

} // namespace kvltime
