#pragma once
// MyWER binary frames: 0x00, a code, the payload, CR LF (commands also carry 0x01 and a 4-byte
// check); over TCP each frame travels as Base64 text between braces. Records, their minimum
// lengths and contents, the passing ring, discovery texts. No I/O here.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kvl::decoders::mywer {

constexpr quint16 TcpPort = 4140;
constexpr quint16 DiscoveryPort = 41404;
constexpr int MaxReceive = 800;   // serial receive buffer, and one brace text
constexpr int MaxAssembled = 100; // a record held longer than this is dropped at its CR LF

enum Command : uint8_t {
    cmdIdentify = 0x01,
    cmdSetClock = 0x03,
    cmdRestart = 0x07,
    cmdSquelch = 0x0D,
    cmdPhotocells = 0x12,
    cmdClock = 0x34,
    cmdPostClock = 0x05, // the timing post's older clock request
    cmdSetSensitivity = 0x35,
    cmdSensitivity = 0x36,
};

enum Code : uint8_t {
    rcPassing = 'P',
    rcStatus = 'Q',
    rcS = 'S',
    rcPhotocell = 'T',
    rcIdentity = 129,
    rcSetClock = 131,
    rcPostClock = 133, // answer to cmdPostClock
    rcSquelch = 141,
    rcPhotocells = 146,
    rcClock = 180,
    rcSetSensitivity = 181,
    rcSensitivity = 182,
};
constexpr uint32_t ClockKind = 3;

// A command frame from the code byte and its payload.
QByteArray BuildFrame(uint8_t code, const QByteArray& payload = {});
// "{", the frame in Base64, "}".
QByteArray ToNetwork(const QByteArray& frame);
// The bytes of one brace text: characters outside the Base64 alphabet are skipped; a text whose
// count of alphabet characters is 0 or not a multiple of 4 gives nothing.
QByteArray FromNetwork(const QByteArray& text);

// The timing post's decoders speak an older form: the clock by command 5 (answer 133), and neither
// the photocell settings (146) nor the clock answer 180 exist in it.
enum class Dialect { Timing, Post };

// Length a record of `code` needs, counted from its 0x00 through CR LF; 0 = never complete.
int MinimumLength(uint8_t code, Dialect dialect = Dialect::Timing);
bool IsComplete(const QByteArray& record, Dialect dialect = Dialect::Timing);
// A record as a decoder sends it: 0x00, code, 0x01, `body` from byte 3 on, zero bytes up to the
// code's minimum, CR LF.
QByteArray Record(uint8_t code, const QByteArray& body);

// Calendar values in milliseconds since 1970-01-01 00:00 of the decoder's clock, which knows no
// time zone: the same figure in any time zone.
std::optional<qint64> CalendarMs(int year, int month, int day, int hour, int minute, int second,
                                 int milli);
qint64 PcCalendarMs();                      // the PC's local date and time as such a value
int PcCentury();                            // 2000 for the years 2000-2099
QByteArray ClockPayload(qint64 calendarMs); // of command 0x03
// Year (two digits), month, day, hour, minute, second from byte `at` (records' date layout).
QByteArray DateBytes(qint64 calendarMs);

struct Passing {
    int32_t input = 0;
    uint32_t number = 0;
    int32_t transponder = 0;
    int32_t hits = 0;
    int32_t flags = 0;          // the photocell code of a 'T' record
    bool batLow = false;        // of a 'P' record
    std::optional<qint64> when; // none when the date cannot be encoded
};
Passing DecodePassing(const QByteArray& record, int century);

struct Status {
    std::optional<qint64> when;
    int32_t noise = 0, valueA = 0, valueB = 0, valueC = 0;
    int32_t voltTenths = 0;
    int32_t temperature = 0;
};
Status DecodeStatus(const QByteArray& record, int century);

struct ClockAnswer {
    uint32_t kind = 0;
    std::optional<qint64> when;
    int32_t booster = 0, level = 0; // kind other than 3
};
ClockAnswer DecodeClockAnswer(const QByteArray& record, int century);
// Answer 133 of the post's dialect: year of the century at byte 3, month, day, (6 unused), hour,
// minute, second, milliseconds big-endian in bytes 10 to 13 (the low 16 bits count); none when
// the date or time does not exist.
std::optional<qint64> DecodePostClock(const QByteArray& record, int century);
QString IdentityText(const QByteArray& record); // of answer 129

// What the assemblers give: a complete record, a CR LF in an incomplete one (more bytes follow,
// but the decoder is talking), or bytes dropped.
struct Item {
    QByteArray record;
    bool partial = false;
    QString reject;
};

// Records of the serial byte stream: one byte at a time, a record begins with 0x00 (bytes before
// it are dropped; two leading zero bytes count as one) and is offered at each CR LF.
class SerialAssembler {
public:
    Dialect dialect = Dialect::Timing;
    void Feed(const char* data, qsizetype size, std::vector<Item>& out);
    void Finish(std::vector<Item>& out);

private:
    QByteArray buf_;
    qsizetype garbage_ = 0;
};

// Records of the TCP stream: brace texts, decoded and joined until a record is complete.
class NetworkAssembler {
public:
    Dialect dialect = Dialect::Timing;
    static constexpr int MaxText = 4096;
    void Feed(const char* data, qsizetype size, std::vector<Item>& out);
    void Finish(std::vector<Item>& out);

private:
    void Text(const QByteArray& text, std::vector<Item>& out);

    QByteArray text_;
    bool skipping_ = false; // the rest of an overlong text
    QByteArray frame_;
};

// The recent passings that a second passing of the same input and transponder within one second
// is checked against.
class PassingRing {
public:
    static constexpr int Slots = 50;
    static constexpr uint64_t WindowUs = 1000000;

    bool filterOff = false;         // every passing goes through
    bool exemptPseudoTransp = true; // transponders 5 and below are never filtered

    bool IsDuplicate(int32_t input, int32_t transponder, uint64_t usRx) const;
    void Remember(int32_t input, int32_t transponder, uint64_t usRx);
    void Clear();

private:
    bool Filtered(int32_t transponder) const {
        return !filterOff && !(exemptPseudoTransp && transponder <= 5);
    }
    struct Slot {
        int32_t input = 0;
        int32_t transponder = 0;
        uint64_t usRx = 0;
    };
    std::array<Slot, Slots> slots_{};
    int start_ = 0;
    int next_ = 0;
};

// A command frame's code and payload; nullopt while the bytes are not one whole command.
struct CommandFrame {
    uint8_t code = 0;
    QByteArray payload;
};
std::optional<CommandFrame> ParseCommand(const QByteArray& frame);

// Records as a decoder sends them (the simulator and the tests).
QByteArray PassingRecord(uint8_t code, qint64 calendarMs, uint32_t number, uint32_t transponder,
                         uint16_t hits, uint8_t byte23);
QByteArray StatusRecord(qint64 calendarMs, uint8_t noise, uint8_t voltTenths, int8_t temperature);
QByteArray ClockAnswerRecord(qint64 calendarMs);
QByteArray PostClockRecord(qint64 calendarMs);

// The discovery broadcast, and the line a decoder's answer from `sender` gives (empty for the
// request itself).
QByteArray DiscoveryRequest();
QString DiscoveryLine(const QByteArray& answer, const QString& sender);

} // namespace kvl::decoders::mywer
