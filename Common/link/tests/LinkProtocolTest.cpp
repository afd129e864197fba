/*
 * Takes the link protocol from bytes to meaning: lines are encoded into frames that end in ETX, a
 * reader cuts a received stream back into frames, and a parser turns one frame into a name and a
 * body. The login tests build on this with a number made from the local date and time, which has
 * to lie within ten minutes of the receiver's clock. Times are passed in as arguments, so no test
 * sleeps or reads the system clock. The frame reader keeps state between calls, so the order and
 * times of its calls are part of what is tested.
 */
#include "Common/link/LinkProtocol.h"
#include "Common/link/LinkFrameReader.h"
#include "Common/util/TimeConv.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvl;

namespace {
// The receiver's clock in most of the login tests; because it is fixed, the edges of the login
// window can be hit to the second.
const QDateTime connectTime(QDate(2024, 5, 18), QTime(14, 30, 0));

// The value is text, not a number, so that a case can also pass "nan", an empty value or one with
// a comma.
QStringList loginBody(const QString& kind, const QString& value) {
    return {QStringLiteral("<client=\"%1\"><pcname=\"PC1\"><login=%2>").arg(kind, value)};
}
// QString::number writes a point in any locale, which the comma cases then replace. A positive
// offset means a client clock that runs ahead.
QString valueAt(qint64 offsetMs) {
    return QString::number(LoginValue(connectTime.addMSecs(offsetMs)), 'f', 9);
}
} // namespace

TEST(LinkProtocol, FramesAreMessagesOnlyWhenTheirTagsPair) {
    struct Case {
        const char* frame;
        bool ok;
        const char* name;
        QStringList body;
    };
    const Case cases[] = {
        {"<DB_PRONTO>\r\n<END_DB_PRONTO>\r\n", true, "DB_PRONTO", {}},
        {"<L2_LOAD>\r\n<idBatt= \"{A}\">\r\n<END_L2_LOAD>", true, "L2_LOAD", {"<idBatt= \"{A}\">"}},
        // every break style, and the empty lines of a history body kept
        {"<HIST_SHOW_MSG>\na\r\rb\r\n\n<END_HIST_SHOW_MSG>\n",
         true,
         "HIST_SHOW_MSG",
         {"a", "", "b", ""}},
        {"<DB_PRONTO>", false, "", {}},                       // one line
        {"<DB_PRONTO>\r\n<END_L2_START>\r\n", false, "", {}}, // closing of another name
        {"<db_pronto>\r\n<END_db_pronto>", false, "", {}},    // not a message name
        {"x<A>\r\n<END_A>", false, "", {}},                   // text before the opening tag
        {"<A>\r\n<END_A>\r\nrest", false, "", {}},            // text after the closing tag
        {"<>\r\n<END_>", false, "", {}},
        {"", false, "", {}},
    };
    for (const Case& c : cases) {
        const auto msg = ParseLinkFrame(QByteArray(c.frame));
        // Stops the test on a mismatch, so c.ok below also means that msg holds a value and may be
        // dereferenced.
        ASSERT_EQ(msg.has_value(), c.ok) << c.frame;
        if (c.ok) {
            EXPECT_EQ(msg->name, c.name);
            EXPECT_EQ(msg->body, c.body) << c.frame;
        }
    }
}

TEST(LinkProtocol, EncodingEndsEveryLineAndDropsStrayEtx) {
    // Without a body just the two tag lines remain; the single ETX follows the last line break.
    EXPECT_EQ(EncodeLinkLines(LinkMessageLines("FINE_GARA")),
              QByteArray("<FINE_GARA>\r\n<END_FINE_GARA>\r\n\x03"));
    // The last line comes without a break and is given one. The ETX inside the JSON text has to
    // go, because a receiver would take it for the end of the message.
    EXPECT_EQ(
        EncodeLinkText(
            QString::fromUtf8("<SCROLL_MSG>\n{\"testo\":\"caff\xc3\xa8\x03\"}\n<END_SCROLL_MSG>")),
        QByteArray("<SCROLL_MSG>\r\n{\"testo\":\"caff\xc3\xa8\"}\r\n<END_SCROLL_MSG>\r\n\x03"));
}

TEST(LinkProtocol, EachClientKindWritesItsOwnLoginBytes) {
    // Has exactly nine decimals, so the expected text can be written out with no rounding to allow
    // for.
    const double value = 74123.456789012;
    const QByteArray body = "<client=\"%1\"><pcname=\"-\"><login=74123.456789012>";
    struct Case {
        const char* kind;
        const char* open;
        const char* afterBody;
        const char* end;
    };
    // There are three styles: CR LF with a break before the ETX, CR LF without that last break for
    // NET, and bare LF without it for LOOP2 and SAPP.
    const Case cases[] = {
        {"MANAGER", "<CLIENT_LOGIN>\r\n", "\r\n", "<END_CLIENT_LOGIN>\r\n\x03"},
        {"SECRETARY", "<CLIENT_LOGIN>\r\n", "\r\n", "<END_CLIENT_LOGIN>\r\n\x03"},
        {"WEB", "<CLIENT_LOGIN>\r\n", "\r\n", "<END_CLIENT_LOGIN>\r\n\x03"},
        {"NET", "<CLIENT_LOGIN>\r\n", "\r\n", "<END_CLIENT_LOGIN>\x03"},
        {"LOOP2", "<CLIENT_LOGIN>\n", "\n", "<END_CLIENT_LOGIN>\x03"},
        {"SAPP", "<CLIENT_LOGIN>\n", "\n", "<END_CLIENT_LOGIN>\x03"},
    };
    for (const Case& c : cases) {
        // replace() changes the array it is called on, so it works on a copy and %1 is still there
        // for the next kind.
        const QByteArray expected =
            QByteArray(c.open) + QByteArray(body).replace("%1", c.kind) + c.afterBody + c.end;
        EXPECT_EQ(EncodeClientLogin(c.kind, "-", value, DefaultLoginFormat(c.kind)), expected)
            << c.kind;
    }
}

TEST(LinkProtocol, LoginValueIsTheScaledLocalDayNumber) {
    EXPECT_DOUBLE_EQ(LoginValue(connectTime), DateTimeToDays(connectTime) * LinkLoginScale);
    // Nine decimals keep well under a second of the time.
    const double written = valueAt(0).toDouble();
    // 1/86400 of a day is one second, so the tolerance is a hundredth of a second.
    EXPECT_NEAR(written / LinkLoginScale, DateTimeToDays(connectTime), 1.0 / 86400 / 100);
}

TEST(LinkProtocol, LoginWindowAndKinds) {
    // The position in this list is the client index expected below: "-" gives 0, MANAGER 1, LOOP2
    // 2 and SAPP 3.
    const QStringList kinds{"-", "MANAGER", "LOOP2", "SAPP"};
    const QString ok = "<RO=0,\"OK\">", refused = "<RO=101,\"LOGIN ERRATO\">";
    struct Case {
        QStringList body;
        bool accepted;
        int index;
    };
    // Acceptance and index are separate results: a good login value is accepted even when the kind
    // is not in the list, and the index is then -1.
    const Case cases[] = {
        {loginBody("MANAGER", valueAt(0)), true, 1},
        {loginBody("LOOP2", valueAt(9 * 60000)), true, 2},
        {loginBody("SAPP", valueAt(-9 * 60000)), true, 3},
        {loginBody("-", valueAt(0)), true, 0},
        {loginBody("SAPP", valueAt(10 * 60000)), true, 3}, // exactly 10 minutes
        {loginBody("SAPP", valueAt(-10 * 60000)), true, 3},
        {loginBody("SAPP", valueAt(10 * 60000 + 1000)), false, -1}, // 10 minutes and 1 second
        {loginBody("SAPP", valueAt(-11 * 60000)), false, -1},
        {loginBody("MANAGER", valueAt(0).replace('.', ',')), false, -1}, // "," counts as 1
        {loginBody("MANAGER", "nan"), false, -1},
        {loginBody("MANAGER", "inf"), false, -1},
        {loginBody("MANAGER", ""), false, -1},
        {{"<client=\"MANAGER\"><pcname=\"PC1\">"}, false, -1}, // no login value at all
        {{}, false, -1},
        {loginBody("manager", valueAt(0)), true, -1}, // kinds compare exactly: OK but unknown
        {loginBody("NET", valueAt(0)), true, -1},
        // records spread over lines, extra blanks and unknown records
        {{"<pcname=\"PC1\"> <x=1>", "<login= " + valueAt(0) + "><client=\"LOOP2\">"}, true, 2},
    };
    for (const Case& c : cases) {
        const LoginCheck check = CheckClientLogin(c.body, kinds, connectTime);
        EXPECT_EQ(check.accepted, c.accepted) << c.body.join('|').toStdString();
        EXPECT_EQ(check.clientIndex, c.index) << c.body.join('|').toStdString();
        EXPECT_EQ(check.roLine, c.accepted ? ok : refused);
    }
    EXPECT_EQ(CheckClientLogin(loginBody("LOOP2", valueAt(0)), kinds, connectTime).pcname, "PC1");

    // A moment of the day at which the whole part of the login value, read alone, is the time
    // itself: the value written with "," must still be refused.
    const double whole = std::floor(LoginValue(connectTime));
    const QDateTime moment = DaysToDateTime(whole / LinkLoginScale).addSecs(60);
    const QString comma =
        QString::number(LoginValue(moment), 'f', 9).replace(QLatin1Char('.'), QLatin1Char(','));
    // If the added minute carried the value to the next whole number, the refusal below would
    // prove nothing about the comma.
    ASSERT_TRUE(comma.startsWith(QString::number(qint64(whole)) + u','));
    const LoginCheck check = CheckClientLogin(loginBody("MANAGER", comma), kinds, moment);
    EXPECT_FALSE(check.accepted);
    EXPECT_EQ(check.clientIndex, -1);
}

TEST(LinkProtocol, LoginReplyIsReadBackByClients) {
    EXPECT_EQ(EncodeLoginReply("<RO=0,\"OK\">"),
              QByteArray("<CLIENT_LOGIN>\r\n<RO=0,\"OK\">\r\n<END_CLIENT_LOGIN>\r\n\x03"));
    // The reply reader takes the body lines without their tags and splits the record into the code
    // and the text without its quotes.
    const LoginReply refused = ReadLoginReply({"<RO=101,\"LOGIN ERRATO\">"});
    EXPECT_TRUE(refused.found);
    EXPECT_EQ(refused.code, 101);
    EXPECT_EQ(refused.text, "LOGIN ERRATO");
    // An empty line or a record that is cut off is reported as not found, so a client can tell it
    // from a refusal.
    EXPECT_FALSE(ReadLoginReply({""}).found);
    EXPECT_FALSE(ReadLoginReply({"<RO"}).found);
}

TEST(LinkFrameReader, SegmentationDoesNotChangeTheFrames) {
    const QByteArray stream = EncodeLinkLines({"<A>", "<x=1>", "<END_A>"}) +
                              EncodeLinkLines({"<B>", "<END_B>"}) +
                              EncodeLinkLines({"<C>", "", "<END_C>"});
    LinkFrameReader whole;
    const QList<QByteArray> expected = whole.feed(stream, 0);
    ASSERT_EQ(expected.size(), 3);
    for (int chunk = 1; chunk <= 7; ++chunk) {
        LinkFrameReader reader;
        QList<QByteArray> got;
        // The last piece may be shorter: the stream has 54 bytes, so chunks of 7 end with a piece
        // of 5.
        for (qsizetype i = 0; i < stream.size(); i += chunk)
            got << reader.feed(
                QByteArrayView(stream).sliced(i, qMin<qsizetype>(chunk, stream.size() - i)), 0);
        EXPECT_EQ(got, expected) << "chunks of " << chunk;
        EXPECT_FALSE(reader.hasPartial());
    }
}

TEST(LinkFrameReader, TooLongMessageIsDroppedUpToItsEtx) {
    // One message may take 64 bytes and 6000 ms. The two blocks of 50 make 100 bytes and pass the
    // bound, while the good message has 15.
    LinkFrameReader reader(64, 6000);
    const QByteArray good = EncodeLinkLines({"<A>", "<END_A>"});
    QList<QByteArray> got = reader.feed(QByteArray(50, 'x'), 0);
    got << reader.feed(QByteArray(50, 'x'), 0); // over the bound: dropped from here on
    EXPECT_EQ(reader.buffered(), 0);
    got << reader.feed(QByteArray(1000, 'y'), 0);
    // The ETX closes the dropped message and yields no frame for it, so the good message behind it
    // is read from its start.
    got << reader.feed(QByteArray("tail\x03", 5) + good, 0);
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(ParseLinkFrame(got[0]).has_value());
    // The count is of messages, not of the pieces in which the long one came.
    EXPECT_EQ(reader.dropped(), 1);
}

TEST(LinkFrameReader, AMessageWaitingTooLongForItsEtxIsDropped) {
    LinkFrameReader reader(1024, 6000);
    const QByteArray msg = EncodeLinkLines({"<A>", "<END_A>"});
    // Split but completed in time: read whole.
    EXPECT_TRUE(reader.feed(msg.left(4), 1000).isEmpty());
    // 7000 - 1000 is exactly the 6000 ms allowed, which still counts as in time.
    EXPECT_EQ(reader.feed(msg.mid(4), 7000).size(), 1);
    // Its first part is dropped when the rest comes too late; the rest alone is no message.
    EXPECT_TRUE(reader.feed(msg.left(4), 10000).isEmpty());
    // The wait runs from the first part at 10000, so that part is still kept at 16000 and is
    // dropped at 16001.
    EXPECT_FALSE(reader.expire(16000));
    EXPECT_TRUE(reader.expire(16001));
    const QList<QByteArray> late = reader.feed(msg.mid(4) + msg, 20000);
    // The rest starts inside the line break after the opening tag. Its ETX still closes a frame,
    // which the reader hands out without judging it; refusing it is the parser's work.
    ASSERT_EQ(late.size(), 2);
    EXPECT_FALSE(ParseLinkFrame(late[0]).has_value());
    EXPECT_TRUE(ParseLinkFrame(late[1]).has_value());
}
