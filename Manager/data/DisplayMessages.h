#pragma once

// The messages for the results displays on the tools page: a scrolling message with its speed and
// an immediate message with a title and a duration, sent through the relay, and the relay's
// histories of both kinds as the page lists them.

#include <QList>
#include <QString>
#include <QStringList>

namespace kvlmanager {

class TDataNet;

// A slider position as sent: its whole part.
int WholePosition(double position);
// "37%"
QString SpeedLabel(double position);
// "12 Sec", or "Fixed" for 0 (the message stays until replaced).
QString DurationLabel(double position);

// The lines of a message as sent; "Centrato" puts the displays' centring tag before each line.
QString MessageText(const QStringList& lines, bool centred = false);
QString CentringTag();

// The history lines as the lists show them: the dashes and time of a heading in yellow, the
// sender in parentheses in lime (each mark at its first place in the line only).
QStringList ColourHistory(const QStringList& lines);
// Ctrl+C of a history list: the selected lines but the list's last (the empty line that ends the
// last entry), each followed by CR LF.
QString HistoryCopyText(const QStringList& lines, QList<int> selected);

class DisplayMessages {
public:
    explicit DisplayMessages(TDataNet& net) : net_(net) {}
    void SendScroll(const QStringList& lines, double speedPosition);
    void ClearScroll(double speedPosition);
    void SendShow(const QString& title, const QStringList& lines, bool centred,
                  double durationPosition);
    void ClearShow(double durationPosition);

private:
    TDataNet& net_;
};

} // namespace kvlmanager
