#pragma once
// P3 binary protocol: frames, escaping, CRC, fields, and the decoding of the messages the
// P3 reader acts on. No I/O here, so the same code serves the reader, the dump tool and the
// fuzz target.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kvl::decoders::p3 {

constexpr uint8_t SOF = 0x8E;
constexpr uint8_t EOFR = 0x8F;
constexpr uint8_t ESC = 0x8D;
constexpr int MaxFrame = 2000;

enum MessageType : uint16_t {
    mtNone = 0x0000,
    mtPassing = 0x0001,
    mtStatus = 0x0002,
    mtVersion = 0x0003,
    mtResend = 0x0004,
    mtNetworkSettings = 0x0016,
    mtAuth = 0x001C,
    mtGetTime = 0x0024,
    mtInfo = 0x004A,
    mtError = 0xFFFF,
};

struct Field {
    uint8_t tag = 0;
    QByteArray value;
};

// Little-endian integer of any length (bytes beyond the eighth are ignored).
uint64_t ToInt(const QByteArray& value);
QByteArray FromInt(uint64_t value, int bytes);

// The message bytes (type and fields, 1-byte lengths) of a message to send.
QByteArray MessageBytes(uint16_t type, const std::vector<Field>& fields);
// A complete frame on the wire: header, message, end byte, CRC, escaped.
QByteArray Frame(const QByteArray& message);
inline QByteArray Frame(uint16_t type, const std::vector<Field>& fields) {
    return Frame(MessageBytes(type, fields));
}

QByteArray Escape(const QByteArray& frame);
// Returns nullopt when an escape byte has nothing after it.
std::optional<QByteArray> Unescape(const QByteArray& wire);

struct Message {
    uint16_t type = 0;
    uint16_t flags = 0;
    std::vector<Field> fields;

    const Field* Find(uint8_t tag) const;
    bool Has(uint8_t tag) const { return Find(tag) != nullptr; }
    uint64_t Int(uint8_t tag, uint64_t def = 0) const;
    QString Text(uint8_t tag) const; // Latin-1, up to the first NUL
};

// Checks and decodes one escaped frame (0x8E ... 0x8F). On failure returns nullopt and the
// reason; `badCrc` tells a CRC mismatch from a malformed frame.
std::optional<Message> ParseFrame(const QByteArray& wire, QString* reason = nullptr,
                                  bool* badCrc = nullptr);

// Reassembles frames from a byte stream: a read may hold part of a frame or several frames.
// Bytes outside a frame, a frame cut by a new start and a frame over MaxFrame are rejected.
class FrameReader {
public:
    struct Item {
        QByteArray frame; // escaped, 0x8E ... 0x8F; empty when rejected
        QString reject;
    };
    void Feed(const char* data, qsizetype size, std::vector<Item>& out);
    void Finish(std::vector<Item>& out);

private:
    QByteArray buf_;
    bool inFrame_ = false;
    bool skipping_ = false; // dropping the rest of an overlong frame
    qsizetype garbage_ = 0;
};

// What a passing message carries (the values the reader starts from when a field is absent).
struct Passing {
    uint32_t number = 0;
    int32_t transponder = 0;
    uint64_t usRx = 0;
    int32_t strength = 0;
    int32_t hits = 0;
    int32_t flags = 0;
    float volt = -1;
    float temp = -1;
    int32_t extra = 0;
    bool batLow = false;
};
Passing DecodePassing(const Message& m);

struct Status {
    int32_t noise = -1;
    bool gps = false;
    float temp = -1;
    int32_t satellites = -1;
    float volt = -1;
};
Status DecodeStatus(const Message& m);

QString VersionDescription(const Message& m); // of a version answer
QString InfoVersion(const Message& m);        // of an information answer
QString DiscoveryLine(const Message& m);      // empty for a message that gives no line

// TEA (32 rounds) of the challenge as the high and low words, under `key`.
uint64_t AuthAnswer(uint64_t challenge, const std::array<uint32_t, 4>& key);

// The requests the reader sends.
QByteArray GetTimeRequest();
QByteArray VersionRequest(bool discovery);
QByteArray InfoRequest(bool discovery);
QByteArray AuthRequest();
QByteArray AuthAnswerMessage(uint64_t answer, uint32_t applicationNumber);
QByteArray ResendRequest(uint32_t first, uint32_t last, bool lastGiven);
QByteArray NetworkSettingsRequest();
QByteArray SetAddressMessage(const uint8_t id[3], const uint8_t address[4], const uint8_t mask[4]);
QByteArray SetAddressFollowUp(const uint8_t id[3]);

} // namespace kvl::decoders::p3
