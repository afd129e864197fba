#pragma once
// A text script of X2 objects and reports, played through the scripted SDK into X2 lines, for
// the decodump tool: what the lines hand over comes out as dump lines. One item a line, "#"
// starts a comment:
//
//   time <utc µs>                       the X2 system's time (the lines take it as time base)
//   auth <0|1>                          the connection is logged in (1 when not given)
//   loop <id> <name>                    a loop of the X2 system
//   transponder <id> <number> [flags]   flags bit 2: battery low
//   device <id1> <id2> <loop id>
//   line <decoder> <loop name>          an X2 decoder line; the first one is the master
//   passing <utc µs> <loop id> <transponder id> [strength in hundredths] [hits] [kind]
//   loopstatus <loop id> <noise> [kind]
//   devicestatus <id1> <id2> <temperature> <volt tenths> [kind]
//
// Reports are handed to the lines in the order of the script.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kvl::decoders {

class X2Script {
public:
    static constexpr int MaxItems = 100000;

    // Nullopt, with the line number and reason in `error`, for a script that cannot be played.
    static std::optional<X2Script> Parse(const QString& text, QString* error);

    // Plays the script (on the main thread, whose events it runs) and returns one dump line per
    // record handed over, and "rejected ..." for a line that could not be created.
    QStringList Play() const;

private:
    struct Item {
        QString verb;
        std::vector<qint64> numbers;
        QString name;
    };
    std::vector<Item> items_;
};

} // namespace kvl::decoders
