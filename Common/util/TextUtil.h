#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace kvl {

// Which program family's time text: the management programs always append the fraction and
// ignore the sign; the timing programs write a leading "-" and show whole seconds from mode 2 on.
enum class TimeTextVariant { Management, Timing };

// Time text of a day-fraction value. Mode 0 gives the shortest form, 1 at least minutes,
// 2 and above always hours. The fraction is hundredths (truncated) or thousandths.
QString TimeToText(double time, int mode, bool hundredths,
                   TimeTextVariant variant = TimeTextVariant::Management);

// Time text of a signed millisecond count; hours are not wrapped at 24.
QString MsToText(qint32 ms, int mode, bool hundredths, bool noFraction);

// Day-fraction date-time of an unsigned millisecond count.
double MsToDateTime(quint32 ms);

struct ServerAddress {
    QString host; // set when the address is a host name
    QString ipv4; // set when the address is a dotted IPv4 address
    int port = 0; // 0 when the address names none
    // The address without its port, whichever of the two forms it is.
    QString hostOrIp() const { return ipv4.isEmpty() ? host : ipv4; }
};

// Splits "host[:port]" or "a.b.c.d[:port]".
ServerAddress SplitServerAddress(const QString& address);

// Reads the next tag record "<name=v1,v2,...>" from the front of `text`, consuming it.
// Returns 1 when a record with a name was read, 0 otherwise (no record, or one without "=").
// A double-quoted value is taken whole, commas inside the quotes included.
int ParseCommandTag(QString& text, QString& name, QStringList& values);

// The text with the markup characters of the programs' small HTML (cells, tree nodes, hints)
// written as entities, to put a database text into it.
QString EscapeMiniHtml(const QString& text);

// Windows-1252 bytes as text (the five unassigned bytes keep their C1 code points).
QString FromWindows1252(QByteArrayView bytes);

} // namespace kvl
