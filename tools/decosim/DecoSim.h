#pragma once
// The simulated decoder of decosim: a scripted list of passings played as one decoder family's
// frames, answering the console's commands. No I/O here: the program (or a test) moves the bytes.

#include "Decoders/MyWerProtocol.h"
#include "Decoders/P3Protocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kvl::decosim {

struct ScriptPassing {
    qint64 atMs = 0; // from the start of play
    int transponder = 0;
    int hits = 20;
    int strength = 100;
};

// Script text: one passing a line, "<ms> <transponder> [hits] [strength]"; "#" starts a
// comment. Returns nullopt with the line number and reason in `error` on a bad line.
std::optional<std::vector<ScriptPassing>> ParseScript(const QString& text, QString* error);
// A few karts lapping, for trying the suite without a script.
std::vector<ScriptPassing> DemoScript();

enum class Family { Amb20, Compatible, P3, AmbRc, Xtra, TranX, MyWer };
std::optional<Family> FamilyByName(const QString& name);
QStringList FamilyNames();
// P3 and MyWER also talk over TCP.
bool TalksTcp(Family family);

// False, with the passing and reason in `error`, when a passing does not fit the family's
// frames (the AMB 20 and compatible codes and the AMB 20 hits have two digits; the TranX fields
// are hexadecimal of fixed width and its transponder 9993 is the clock answer).
bool ScriptFits(Family family, const std::vector<ScriptPassing>& script, QString* error);

// The decoder clock a family keeps, from the PC's local time `now`, in microseconds: the time
// of day for the serial families, since 1970 for P3, the calendar of MyWER.
quint64 ClockUs(Family family, const QDateTime& now);

// One simulated decoder. Its clock is `clockUs` (microseconds, set by the caller, ClockUs).
class Simulator {
public:
    // `network`: MyWER frames travel as Base64 text between braces.
    explicit Simulator(Family family, bool network = false) : family_(family), network_(network) {}

    // The frame of one passing at decoder time `clockUs`.
    QByteArray Passing(const ScriptPassing& p, quint64 clockUs);
    // Sent once a second: the AMB 20 clock frame, the status of P3, AMBrc, TranX and MyWER;
    // nothing for the compatible and the XTra.
    QByteArray Heartbeat(quint64 clockUs) const;
    // Answers what the console sent (the AMB 20 and compatible receivers only talk).
    QByteArray Answer(const QByteArray& received, quint64 clockUs);

    // MyWER: the decoder clock set by the console, as an offset to `clockUs`.
    qint64 ClockOffsetMs() const { return clockOffsetMs_; }

    static constexpr int AmbRcId = 7;

private:
    QByteArray AnswerMessage(const kvl::decoders::p3::Message& m, quint64 clockUs);
    QByteArray AnswerLine(const QByteArray& line, quint64 clockUs);
    QByteArray AnswerMyWer(const kvl::decoders::mywer::CommandFrame& c, quint64 clockUs);
    QByteArray Out(const QByteArray& frame) const; // MyWER over TCP: in braces

    Family family_;
    bool network_ = false;
    kvl::decoders::p3::FrameReader reader_;
    QByteArray received_; // a command not yet complete
    uint32_t nextNumber_ = 1;
    std::vector<QByteArray> sent_; // P3 passings by number - 1, for resend requests
    qint64 clockOffsetMs_ = 0;
    uint8_t booster_ = 1, level_ = 4;
};

} // namespace kvl::decosim
