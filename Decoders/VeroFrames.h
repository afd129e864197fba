#pragma once
// Texts and radio frames of the on-board displays. The console queues short texts (fields
// separated by ";", each ended by ";"); the radio thread turns each into one binary frame:
//   00, base id (2 bytes), type, body, 16-bit sum of all bytes before it, CR.
// Type 0x15 carries lap information (30 bytes in all), 0x16 a flag or light (14), 0x18 the
// display settings (13). Multi-byte numbers go most significant byte first.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kvl::decoders::vero {

enum FrameType : uint8_t { ftLapInfo = 0x15, ftFlag = 0x16, ftSettings = 0x18 };

// Target of every display.
constexpr int kAllDisplays = -1;

QString LapInfoText(int target, double time1, int numberA, int numberB, double time2, int numberC,
                    int numberD, int numberE, double time3, double time4, int noTime1);
QString FlagText(int target, int code, int field4, int value1, int value2);
QString SettingsText(int target, int mode, int code, int value, int settingB, int settingA);

// Display settings that the settings frames keep from one to the next.
struct DisplaySettings {
    int a = 1;
    int b = 7;
};

struct Frame {
    QByteArray bytes; // the whole frame, sum and CR included
    int target = 0;   // display id, or kAllDisplays
    uint8_t type = 0;
};

// The frame of one queued text; nullopt for a text of another type.
std::optional<Frame> BuildFrame(const QString& text, int baseId, DisplaySettings& settings);

// The 4-byte time field of a day fraction: whole days as a count (up to 59), else minutes,
// seconds and milliseconds (0 as 0xFF first).
QByteArray TimeField(double days);

// Length of a whole frame of `type`; 0 for a type that does not exist.
int FrameLength(uint8_t type);

// The 16-bit sum a frame carries over `bytes`.
uint16_t FrameSum(const QByteArray& bytes);

// Splits what a transmitter receives into frames: a frame starts with 00, has a known type and
// ends with CR at its type's length; anything else is skipped a byte at a time.
class FrameReader {
public:
    struct Read {
        QByteArray bytes;
        bool sumOk = false;
    };
    std::vector<Read> Feed(const QByteArray& bytes);
    qsizetype Pending() const { return buf_.size(); }

private:
    QByteArray buf_;
};

} // namespace kvl::decoders::vero
