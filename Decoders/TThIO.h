#pragma once
// The digital output/input board of the timing program: 16 numbered signals set by the console
// become the physical outputs of a board on the network through the outputs programme (a signal
// per output, and race events that pulse an output for a set time); the board's inputs are read
// back. One board thread keeps the board in step over Modbus TCP or the framed protocol.
//
// The operations run on the console's thread; the board thread only reads what they set.

#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace kvl::decoders {

// Which inputs and outputs of the board are used ("IOdefine": lines of tag records
// "<in=start,count>" and "<out=start,count>").
struct BoardDefinition {
    int inStart = 0;
    int inCount = 8; // at most 8
    int outStart = 0;
    int outCount = 16; // at most 16
};
BoardDefinition ParseBoardDefinition(const QString& ioDefine);

// One entry of the outputs programme ("progOut_%d": command_seconds_condition1_condition2).
struct OutputProgramme {
    int command = 0; // the signal (1-16) the output shows; anything else: none
    quint32 durationMs = 0;
    int condition1 = 0; // race events that pulse the output
    int condition2 = 0;
};
// Entry `n` (1-16); an empty text gives the board's default: output n shows signal n.
OutputProgramme ParseOutputProgramme(const QString& text, int n);

enum BoardProtocol : int { bpModbus = 0, bpFramed = 1 };

class TThIO {
public:
    // Told the mask of the signals that are on (bit n - 1 for signal n) after every change.
    using Announce = std::function<void(uint32_t mask)>;

    // `host` empty: no board; the operations still keep the signals and announce changes.
    // `port` 0 means 502; `protocol` 1 is the framed protocol, anything else Modbus TCP.
    // `progOut` holds the 16 programme texts (missing ones take the default); `password` is
    // the framed board's login.
    TThIO(const QString& host, const QString& ioDefine, int port, int protocol,
          const QStringList& progOut, const QString& password, Announce announce);
    ~TThIO();
    TThIO(const TThIO&) = delete;
    TThIO& operator=(const TThIO&) = delete;

    // Signal 1-16 to 0 off, 1 on or 2 blinking; other signals are ignored.
    void SetOutput(int signal, int value);
    // Signal n := bit n - 1 of `values` for every n whose bit is set in `select`.
    void SetOutputs(uint32_t values, uint32_t select);
    // Pulses every output whose programme names `code` as one of its conditions.
    void FireEvent(int code);
    // Bit n - 1 set when signal n is on or blinking.
    int32_t OutputMask() const;
    // Input 1-8 as the board last reported it; 0 for any other number.
    int GetInput(int input) const;
    // Runs the announcement with the current mask on the calling thread.
    void NotifyOutputs();

    bool IsConnected() const { return connected_; }
    const BoardDefinition& Definition() const { return definition_; }
    const OutputProgramme& Programme(int output) const { return programme_.at(output - 1); }

private:
    struct Link;
    struct ModbusLink;
    struct FramedLink;

    void Execute();
    bool Pass(Link& link);
    // Board-thread bookkeeping of one pass: change ticks, pulse starts and ends.
    void NoteChanges(quint32 now);
    bool BlinkStep(quint32 now);
    // States of the physical outputs 1..outCount for the next output frame.
    QByteArray BuildOutputs(std::array<bool, 16>& states);
    void SetInputs(uint8_t bits);
    void MarkChanged();
    // Board-thread pause that ends early when the thread is asked to stop or a change waits.
    void Nap(int ms, bool wakeOnChange);

    QString host_;
    int port_;
    int protocol_;
    QString password_;
    Announce announce_;
    BoardDefinition definition_;
    std::array<OutputProgramme, 16> programme_{};

    mutable QReadWriteLock lock_;
    std::array<uint8_t, 16> signals_{};
    std::array<uint8_t, 16> previous_{};
    std::array<uint8_t, 16> phases_{};
    std::array<uint8_t, 16> pulses_{}; // 0 none, 1 on, 3 over
    std::array<uint8_t, 8> inputs_{};
    std::array<quint32, 16> changeTicks_{};
    std::array<quint32, 16> pulseTicks_{};

    std::atomic<bool> changed_{false};
    std::atomic<bool> loggedIn_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> stop_{false};
    std::mutex napMutex_;
    std::condition_variable nap_;
    std::unique_ptr<QThread> thread_;
};

} // namespace kvl::decoders
