// P3 frames byte for byte: escaping, CRC, fields, stream reassembly, message decoding.

#include "Decoders/P3Protocol.h"
#include "Decoders/Crc16.h"

#include <QList>

#include <gtest/gtest.h>

using namespace kvl::decoders;
using namespace kvl::decoders::p3;

namespace {

// fromHex skips characters that are not hex digits, so a typo in a literal yields other bytes
// instead of an error.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// A passing of number 150, transponder 0x8E8E (escaped on the wire), decoder time
// 1,000,005,123,456 us, strength 120, hits 33, flags 1; computed independently of this code.
const char* passingWire = "8e020000b1a70000010001049600000003048dae8dae00000408803df3d4e80000"
                          "000502780006022100080201008f";

} // namespace

// After the start byte, a version byte and two zero bytes come the CRC (64 34), flags (00 00) and
// type (24 00), low byte first. The rest names fields 0x04 and 0x01 with length 0, so they carry
// no value.
TEST(P3Frame, GetTimeRequestIsByteExact) {
    EXPECT_EQ(Frame(GetTimeRequest()), Hex("8e020000643400002400040001008f"));
}

TEST(P3Frame, EscapesTheReservedBytes) {
    const QByteArray wire = Hex(passingWire);
    EXPECT_TRUE(wire.contains(Hex("8dae8dae")));
    // Values go low byte first, so 150 becomes 96 00 00 00. A reserved byte is sent as 0x8D and
    // then the byte plus 0x20, so 0x8E becomes 8D AE. Field 0x03 still states length 4 though it
    // takes six bytes on the wire: lengths count unescaped bytes.
    const QByteArray msg = MessageBytes(mtPassing, {{0x01, FromInt(150, 4)},
                                                    {0x03, FromInt(0x8E8E, 4)},
                                                    {0x04, FromInt(1000005123456ull, 8)},
                                                    {0x05, FromInt(120, 2)},
                                                    {0x06, FromInt(33, 2)},
                                                    {0x08, FromInt(1, 2)}});
    EXPECT_EQ(Frame(msg), wire);

    // 0x8D 0xAF on the wire stands for 0x8F.
    EXPECT_EQ(*Unescape(Hex("8e8daf8d8f")), Hex("8e8f6f")); // 0x8D 0x8F -> 0x6F
    // An escape byte with nothing after it makes the whole input invalid.
    EXPECT_FALSE(Unescape(Hex("8e018d")).has_value());
}

TEST(P3Frame, DecodesPassingFields) {
    const auto m = ParseFrame(Hex(passingWire));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->type, mtPassing);
    const Passing p = DecodePassing(*m);
    EXPECT_EQ(p.number, 150u);
    EXPECT_EQ(p.transponder, 0x8E8E);
    EXPECT_EQ(p.usRx, 1000005123456ull);
    EXPECT_EQ(p.strength, 120);
    EXPECT_EQ(p.hits, 33);
    EXPECT_EQ(p.flags, 1);
    EXPECT_TRUE(p.batLow);
    // This frame has no field 0x30, and -1 marks the missing voltage.
    EXPECT_EQ(p.volt, -1);
}

TEST(P3Frame, RejectsBadCrcAndMalformedFrames) {
    QByteArray bad = Hex(passingWire);
    // Byte 12 is the low byte of the number, 0x96, and becomes 0x97. Neither is a reserved byte,
    // so the frame keeps its shape and only the CRC can fail.
    bad[12] = static_cast<char>(bad[12] ^ 0x01);
    QString reason;
    bool crc = false;
    EXPECT_FALSE(ParseFrame(bad, &reason, &crc).has_value());
    EXPECT_TRUE(crc);
    EXPECT_TRUE(reason.contains("CRC"));

    // Preset to true, so the check below proves that ParseFrame clears the flag when the fault is
    // not the CRC. Four bytes are too few to hold even the CRC field.
    crc = true;
    EXPECT_FALSE(ParseFrame(Hex("8e02008f"), &reason, &crc).has_value());
    EXPECT_FALSE(crc);
}

TEST(P3Frame, WideLengthsAndTruncatedFields) {
    // Built by hand: flags bit 0 set (4-byte lengths), a field 0x01 of 1 byte, then a field
    // 0x03 whose length runs past the frame's end and is not read.
    auto raw = [](const QByteArray& flagsAndMessage) {
        // The CRC is computed with its own two bytes, 4 and 5, still zero, and covers the start
        // and end bytes.
        QByteArray f = Hex("8e0200000000") + flagsAndMessage + Hex("8f");
        const uint16_t crc =
            kvl::decoders::Crc16(reinterpret_cast<const uint8_t*>(f.constData()), f.size());
        f[4] = static_cast<char>(crc & 0xFF);
        f[5] = static_cast<char>(crc >> 8);
        // Escaping comes last: the CRC is taken over unescaped bytes, and its own bytes may need
        // escaping too.
        return Escape(f);
    };
    const auto m = ParseFrame(raw(Hex("0100"
                                      "0200"
                                      "01"
                                      "01000000"
                                      "07"
                                      "03"
                                      "09000000"
                                      "01")));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->type, mtStatus);
    // Field 0x03 claims 9 bytes where 1 is left. It is discarded, but the frame and the field
    // before it are kept.
    ASSERT_EQ(m->fields.size(), 1u);
    EXPECT_EQ(m->Int(0x01), 7u);
}

TEST(P3Frame, TransponderCodeText) {
    struct Case {
        QByteArray code;
        int want;
    } cases[] = {
        {"AB-1234567", 1234567}, {"AB- 42 ", 42}, {"AB-XYZ", 11}, {"ABC1234", 555}, {"AB-", 555},
    };
    for (const auto& c : cases) {
        Message m;
        m.type = mtPassing;
        // The text in field 0x0A wins over the number in 0x03 when it has something after a dash.
        // Without a dash, or with nothing behind it, 555 from field 0x03 stands; letters after the
        // dash give 11, not 555.
        m.fields = {{0x03, FromInt(555, 4)}, {0x0A, c.code}};
        EXPECT_EQ(DecodePassing(m).transponder, c.want) << c.code.constData();
    }
}

TEST(P3Frame, VoltageTemperatureExtra) {
    Message m;
    m.fields = {{0x30, FromInt(37, 1)}, {0x31, FromInt(125, 1)}, {0x40, FromInt(9, 1)}};
    const Passing p = DecodePassing(m);
    // The voltage is sent in tenths, 37 for 3.7. The temperature byte 125 reads as 25, which fits
    // an offset of 100.
    EXPECT_FLOAT_EQ(p.volt, 3.7f);
    EXPECT_FLOAT_EQ(p.temp, 25.0f);
    EXPECT_EQ(p.extra, 9);
}

TEST(P3FrameReader, ReassemblesSplitAndMergedFramesAroundGarbage) {
    const QByteArray one = Hex(passingWire);
    const QByteArray two = Frame(GetTimeRequest());
    const QByteArray stream = "zz" + one + two + "\x01\x02" + one.left(5) + one + two;
    // A frame cut by a new start is dropped; every whole frame survives, however it is read.
    for (int chunk : {1, 3, 7, 1000}) {
        // A reader keeps the unfinished frame between Feed calls, so each chunk size needs a fresh
        // one. Size 1 splits even the escape pairs, and 1000 passes the whole stream in one call.
        FrameReader r;
        std::vector<FrameReader::Item> items;
        for (int i = 0; i < stream.size(); i += chunk)
            r.Feed(stream.constData() + i, std::min<qsizetype>(chunk, stream.size() - i), items);
        r.Finish(items);
        QList<QByteArray> frames;
        int rejects = 0;
        for (const auto& it : items) {
            // An item with an empty frame reports dropped bytes, one item per run: the two bytes
            // "zz" count once.
            if (it.frame.isEmpty())
                ++rejects;
            else
                frames << it.frame;
        }
        EXPECT_EQ(frames, (QList<QByteArray>{one, two, one, two})) << "chunk " << chunk;
        EXPECT_EQ(rejects, 3) << "chunk " << chunk; // leading garbage, 2 stray bytes, cut frame
    }
}

TEST(P3FrameReader, OverlongFrameIsDroppedAndReadingResumes) {
    FrameReader r;
    std::vector<FrameReader::Item> items;
    QByteArray stream = Hex("8e") + QByteArray(MaxFrame + 50, 'a') + Hex("8f") + Hex(passingWire);
    r.Feed(stream.constData(), stream.size(), items);
    // The overlong frame gives a single reject; its tail and end byte add no second one.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].frame.isEmpty());
    EXPECT_EQ(items[1].frame, Hex(passingWire));
}

TEST(P3Auth, TeaKnownAnswers) {
    EXPECT_EQ(AuthAnswer(0, {0, 0, 0, 0}), 0x41EA3A0A94BAA940ull);
    // The words of the key and both halves of the first argument all differ, so a swap among them
    // would show.
    EXPECT_EQ(AuthAnswer(0x0123456789ABCDEFull, {0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF}),
              0x126C6B92C0653A3Eull);
    const auto m = ParseFrame(Frame(AuthAnswerMessage(0x1122334455667788ull, 0xA1B2C3D4)));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Int(0x02), 0x1122334455667788ull);
    EXPECT_EQ(m->Find(0x02)->value.size(), 8);
    EXPECT_EQ(m->Int(0x03), 0xA1B2C3D4u);
}

TEST(P3Messages, DiscoveryLinesAndTexts) {
    // The three bytes are stored in reverse and print as 12-34-56 behind a fixed prefix. Field
    // 0x81 may hold them alone or with a zero byte after them.
    const QByteArray id = Hex("563412");
    Message net;
    net.type = mtNetworkSettings;
    // Address and mask are reversed as well: 0a 01 a8 c0 prints from its last byte, c0 being 192.
    net.fields = {{0x81, id + Hex("00")},
                  {0x07, FromInt(2, 1)},
                  {0x08, Hex("0a01a8c0")},
                  {0x09, Hex("00ffffff")}};
    EXPECT_EQ(DiscoveryLine(net), "MAC: 00-04-B7-12-34-56; Active IP: 192.168.1.10; "
                                  "Active Subnet: 255.255.255.0; Obtained: DHCP");

    Message info;
    info.type = mtInfo;
    // The index shown is 3, the low byte of 0x0103, while InfoVersion prints the whole value.
    info.fields = {{0x81, id}, {0x01, "Finish"}, {0x02, FromInt(0x0103, 2)}, {0x04, FromInt(7, 1)}};
    EXPECT_EQ(DiscoveryLine(info), "MAC: 00-04-B7-12-34-56; Name: \"Finish\"; Index: 3");
    EXPECT_EQ(InfoVersion(info), "0x103 \"Finish\" 7");

    Message ver;
    ver.type = mtVersion;
    // Field 0x04 counts seconds since 1970. Field 0x01 appears only in VersionDescription, not in
    // the discovery line.
    ver.fields = {{0x81, id},
                  {0x01, FromInt(0xABC, 2)},
                  {0x02, "Decoder"},
                  {0x03, "4.2"},
                  {0x04, FromInt(1700000000, 4)}};
    EXPECT_EQ(DiscoveryLine(ver),
              "MAC: 00-04-B7-12-34-56; Desc: \"Decoder\"; Ver: \"4.2\"; Rel: 2023-11-14");
    EXPECT_EQ(VersionDescription(ver), "0xabc \"Decoder\" \"4.2\" 2023-11-14");

    Message err;
    err.type = mtError;
    EXPECT_TRUE(DiscoveryLine(err).isEmpty());
}

TEST(P3Messages, RequestsCarryTheirFields) {
    const auto resend = ParseFrame(Frame(ResendRequest(100, 200, true)));
    ASSERT_TRUE(resend);
    EXPECT_EQ(resend->type, mtResend);
    EXPECT_EQ(resend->Int(0x01), 100u);
    EXPECT_EQ(resend->Int(0x02), 200u);
    // Here field 0x02 is left out altogether, not sent as zero.
    EXPECT_FALSE(ParseFrame(Frame(ResendRequest(100, 0, false)))->Has(0x02));

    // The caller passes address and mask already reversed, and the address goes out unchanged. The
    // three-byte id is padded with a zero to four.
    const uint8_t id[3] = {0x56, 0x34, 0x12}, addr[4] = {10, 1, 168, 192},
                  mask[4] = {0, 255, 255, 255};
    const auto set = ParseFrame(Frame(SetAddressMessage(id, addr, mask)));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Find(0x02)->value, Hex("0a01a8c0"));
    EXPECT_EQ(set->Find(0x81)->value, Hex("56341200"));
    EXPECT_EQ(ParseFrame(Frame(SetAddressFollowUp(id)))->type, mtNone);
}
