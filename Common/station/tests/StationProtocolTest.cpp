// The station link's encoding: every call and reply survives the trip, values keep their kind, a
// table travels in batches, and malformed payloads are refused.

#include "Common/station/StationProtocol.h"
#include "Common/station/tests/StationTestKit.h"

#include <gtest/gtest.h>

using namespace kvl::station;
using namespace kvl::station::test;

namespace {

// Drops the four bytes that lead each encoded frame, since the decoders take the payload alone.
// Most tests here encode a value, pass it through this and compare the decoded result with the
// original.
QByteArray payloadOf(const QByteArray& frame) {
    return frame.mid(4);
}

// Compares every field for every call, so fields a call does not use must come back at their
// defaults.
TEST(StationProtocol, EachRequestSurvivesTheTrip) {
    Request hello;
    hello.postName = QStringLiteral("Post Ä1");
    hello.version = 7;
    Request pull;
    pull.call = Call::PullTable;
    pull.table = QStringLiteral("nomi");
    pull.columns = {QStringLiteral("idx"), QStringLiteral("nome")};
    Request upsert;
    upsert.call = Call::UpsertPosto;
    upsert.columns = PostoNames();
    upsert.rows = {PostoRow(NewIdx(), 1), PostoRow(NewIdx(), 2, QString())};
    Request del;
    del.call = Call::DeletePosto;
    // The malformed idx must travel as it is: decoding does not judge an idx, the session does
    // that later and names it in its reply.
    del.idx = {NewIdx(), QStringLiteral("junk")};

    for (const Request& r : {hello, pull, upsert, del}) {
        const Request back = DecodeRequest(payloadOf(EncodeRequest(r)));
        EXPECT_EQ(back.call, r.call);
        EXPECT_EQ(back.postName, r.postName);
        EXPECT_EQ(back.version, r.version);
        EXPECT_EQ(back.table, r.table);
        EXPECT_EQ(back.columns, r.columns);
        EXPECT_EQ(back.rows, r.rows);
        EXPECT_EQ(back.idx, r.idx);
    }
}

TEST(StationProtocol, ValuesKeepTheirKind) {
    // The integer is negative and needs more than 32 bits, so a narrower or unsigned encoding
    // would show. The last value is a null QString, which must arrive as text and not as Null.
    const Row row = {QVariant(), QVariant(qint64(-(1LL << 40))), QVariant(2.25),
                     QVariant(QStringLiteral("testo ü")), QVariant(QString())};
    Request r;
    r.call = Call::UpsertPosto;
    r.columns = {"a", "b", "c", "d", "e"};
    r.rows = {row};
    const Row back = DecodeRequest(payloadOf(EncodeRequest(r))).rows.value(0);
    // value(0) gives an empty row if none was decoded, and this assertion then stops the test
    // before the indexes below.
    ASSERT_EQ(back.size(), 5);
    const QList<Kind> kinds = {Kind::Null, Kind::Integer, Kind::Real, Kind::Text, Kind::Text};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(KindOf(back[i]), kinds[i]) << i;
        EXPECT_EQ(back[i], row[i]) << i;
    }
    // A bool travels as an integer; other types do not travel.
    EXPECT_EQ(KindOf(QVariant(true)), Kind::Integer);
    EXPECT_THROW(KindOf(QVariant(QByteArray("x"))), kvl::remote::ProtocolError);
}

TEST(StationProtocol, EachReplySurvivesTheTrip) {
    // The session number has its top bit set, so it also checks that the value stays unsigned.
    EXPECT_EQ(DecodeReply(payloadOf(HelloReply(0xCAFE0001)), Call::Hello).session, 0xCAFE0001u);

    const QList<Column> columns = {
        {"idx", Kind::Integer}, {"nome", Kind::Text}, {"peso", Kind::Real}};
    EXPECT_EQ(DecodeReply(payloadOf(ColumnsReply(columns)), Call::PullTable).columns, columns);

    const QList<Row> rows = {{qint64(1), QStringLiteral("Rossi"), 70.5},
                             {qint64(2), QVariant(), QVariant()}};
    // Rows frames are decoded as answers to PullTable, and the call field tells them from the
    // columns frame.
    const Reply batch = DecodeReply(payloadOf(RowsReply(rows, true)), Call::PullTable);
    EXPECT_EQ(batch.call, Call::Rows);
    EXPECT_TRUE(batch.last);
    EXPECT_EQ(batch.rows, rows);
    // An empty batch that is not the last: the flag is sent on its own and not derived from the
    // number of rows.
    const Reply empty = DecodeReply(payloadOf(RowsReply({}, false)), Call::PullTable);
    EXPECT_TRUE(empty.rows.isEmpty());
    EXPECT_FALSE(empty.last);

    const QList<Rejected> rejected = {{"{A}", "idx is not a braced upper-case GUID"}};
    const Reply written = DecodeReply(payloadOf(WriteReply(100, rejected)), Call::UpsertPosto);
    EXPECT_EQ(written.written, 100);
    EXPECT_EQ(written.rejected, rejected);

    // An error can answer any call, so it is recognised even though a PullTable reply was
    // expected.
    const Reply error = DecodeReply(payloadOf(ErrorReply("Column valb")), Call::PullTable);
    EXPECT_EQ(error.call, Call::Error);
    EXPECT_EQ(error.error, "Column valb");
}

TEST(StationProtocol, MalformedPayloadsAreRefused) {
    Request r;
    r.call = Call::UpsertPosto;
    r.columns = {"a", "b"};
    r.rows = {{qint64(1), qint64(2)}};
    const QByteArray good = payloadOf(EncodeRequest(r));
    // Lengths are given where the bytes are written out because a literal with zero bytes would
    // otherwise end early. Rows without columns take up no bytes, so their count of 0xffffffff
    // could not be checked against the payload size. The last case announces 2,147,483,647 entries
    // with nothing behind them.
    const QList<QByteArray> bad = {
        QByteArray(),                                          // no call
        QByteArray("\x63", 1),                                 // unknown call
        good.chopped(1),                                       // cut short
        good + QByteArray(1, '\0'),                            // trailing byte
        QByteArray("\x03\x00\x00\x00\x00\xff\xff\xff\xff", 9), // rows without columns
        QByteArray("\x04\x7f\xff\xff\xff", 5),                 // a count beyond the payload
    };
    for (const QByteArray& p : bad)
        EXPECT_THROW(DecodeRequest(p), kvl::remote::ProtocolError) << p.toHex().toStdString();
    // A row as wide as its columns, or no frame at all.
    r.rows = {{qint64(1)}};
    // One value for two columns: the encoder refuses it, so such a row never reaches the wire.
    EXPECT_THROW(EncodeRequest(r), kvl::remote::ProtocolError);
}

TEST(StationProtocol, TheKeyIsShownAsThirtyTwoBase32Characters) {
    const QByteArray key = NewKey();
    ASSERT_EQ(key.size(), kKeyBytes);
    const QString text = KeyToText(key);
    // 20 bytes are 160 bits, or 32 characters of 5 bits, shown in eight groups of four with seven
    // spaces between.
    EXPECT_EQ(text.size(), 32 + 7);
    EXPECT_EQ(text.count(u' '), 7);
    EXPECT_EQ(KeyFromText(text), key);
    // Typing the key in lower case or without spaces gives the same key.
    EXPECT_EQ(KeyFromText(text.toLower().remove(u' ')), key);
    EXPECT_EQ(KeyToText(QByteArray(20, '\0')), "AAAA AAAA AAAA AAAA AAAA AAAA AAAA AAAA");
    // A wrong length, 31 or 33 characters, or a character outside the Base32 alphabet such as 1
    // gives an empty array, not an exception.
    EXPECT_TRUE(KeyFromText(text.chopped(1)).isEmpty());
    EXPECT_TRUE(KeyFromText(text + "A").isEmpty());
    EXPECT_TRUE(KeyFromText(QString(text).replace(0, 1, "1")).isEmpty());
}

// A name has 1 to 40 characters, and a line break in it is refused.
TEST(StationProtocol, PostNames) {
    EXPECT_TRUE(IsPostName("post1"));
    EXPECT_TRUE(IsPostName(QString(40, u'p')));
    EXPECT_FALSE(IsPostName(QString()));
    EXPECT_FALSE(IsPostName(QString(41, u'p')));
    EXPECT_FALSE(IsPostName("post\n1"));
}

} // namespace
