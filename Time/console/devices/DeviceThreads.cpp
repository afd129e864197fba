/*
 * Puts the decoder library's TThIO and TThVero behind the OutputBoard and DisplayRadio interfaces.
 * Each wrapper owns its device object and forwards the calls, so the console core depends on the
 * interfaces and not on the device classes. The settings are handed over at construction, so a
 * changed setting calls for making the device again with MakeBoard or MakeRadio.
 */
#include "DeviceThreads.h"

#include "Time/engine/TDataB.h"
#include "Time/link/TDataNet.h"

#include "Common/util/TextUtil.h"
#include "Decoders/DecoderSettings.h"
#include "Decoders/TThIO.h"
#include "Decoders/TThVero.h"

namespace kvltime {

namespace {

class BoardThread : public OutputBoard {
public:
    BoardThread(const BoardAddress& a, const TSetup& s, const QStringList& progOut, TDataNet* net)
        : io_(a.host, s.IOdefine, a.port, s.IOprot, progOut, kvl::decoders::DefaultDevicePassword(),
              [net](uint32_t mask) {
                  // Without a link the mask is dropped. The lambda keeps the bare pointer, so
                  // `net` has to outlive the board.
                  if (net)
                      net->SendOutputs(mask);
              }) {}
    void SetOutput(int signal, int value) override { io_.SetOutput(signal, value); }
    void SetOutputs(uint32_t values, uint32_t select) override { io_.SetOutputs(values, select); }
    void FireEvent(int event) override { io_.FireEvent(event); }
    int GetInput(int input) const override { return io_.GetInput(input); }

private:
    kvl::decoders::TThIO io_;
};

class RadioThread : public DisplayRadio {
public:
    explicit RadioThread(const TSetup& s) : vero_(s.ComVero, s.txVero, s.idVero) {}
    void QueueLapInfo(int target, double time1, int32_t numberA, int32_t numberB, double time2,
                      int32_t numberC, int32_t numberD, int32_t numberE, double time3, double time4,
                      int32_t flag) override {
        // The interface carries the flag as a number and the radio takes a bool: 0 is false,
        // anything else true.
        vero_.QueueLapInfo(target, time1, numberA, numberB, time2, numberC, numberD, numberE, time3,
                           time4, flag != 0);
    }
    void QueueFlag(int target, int code, int32_t field4, int32_t value1, int32_t value2) override {
        vero_.QueueFlag(target, code, field4, value1, value2);
    }
    void QueueSettings(int target, int mode, int code, int value, int settingB,
                       int settingA) override {
        vero_.QueueSettings(target, mode, code, value, settingB, settingA);
    }
    void QueueTestLap() override { vero_.QueueTestLap(); }

private:
    kvl::decoders::TThVero vero_;
};

} // namespace

BoardAddress BoardAddressOf(const QString& ioAddr) {
    const kvl::ServerAddress a = kvl::SplitServerAddress(ioAddr.trimmed());
    return {a.ipv4, a.port};
}

std::unique_ptr<OutputBoard> MakeBoard(const TSetup& s, const TDataB& dataB, TDataNet* net) {
    QStringList progOut;
    // Entry n - 1 of the list holds output n. An output without a stored programme gets its own
    // number and three zeros: output 3 falls back to "3_0_0_0".
    for (int n = 1; n <= 16; ++n)
        progOut << dataB.GetSetting(QStringLiteral("progOut_%1").arg(n),
                                    QStringLiteral("%1_0_0_0").arg(n));
    return std::make_unique<BoardThread>(BoardAddressOf(s.IOaddr), s, progOut, net);
}

std::unique_ptr<DisplayRadio> MakeRadio(const TSetup& s) {
    return std::make_unique<RadioThread>(s);
}

} // namespace kvltime
