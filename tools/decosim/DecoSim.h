#pragma once
// The simulated decoder of decosim: a scripted list of passings played as one decoder family's
// frames. No I/O here: the program (or a test) moves the bytes.

#include "P3Protocol.h"

#include <QByteArray>
#include <QString>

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

enum class Family { Amb20, Compatible, P3 };
std::optional<Family> FamilyByName(const QString& name);

// False, with the passing and reason in `error`, when a passing does not fit the family's
// frames (the AMB 20 and compatible codes and the AMB 20 hits have two digits).
bool ScriptFits(Family family, const std::vector<ScriptPassing>& script, QString* error);

// One simulated decoder. Its clock is `clockUs` (microseconds, set by the caller: time of day
// for AMB 20, since 1970 for P3).
class Simulator {
public:
    explicit Simulator(Family family) : family_(family) {}

    // The frame of one passing at decoder time `clockUs`.
    QByteArray Passing(const ScriptPassing& p, quint64 clockUs);
    // Sent once a second: the AMB 20 clock frame, the P3 status; nothing for the compatible.
    QByteArray Heartbeat(quint64 clockUs) const;
    // Answers what the console sent (P3 only; the serial receivers only talk).
    QByteArray Answer(const QByteArray& received, quint64 clockUs);

private:
    QByteArray AnswerMessage(const kvl::decoders::p3::Message& m, quint64 clockUs);

    Family family_;
    kvl::decoders::p3::FrameReader reader_;
    uint32_t nextNumber_ = 1;
    std::vector<QByteArray> sent_; // P3 passings by number - 1, for resend requests
};

} // namespace kvl::decosim
