// The publisher's data modules: the time texts, the heat options, the log and the day log, the
// settings, the reads without a database server, and the timing link against a relay stand-in that
// writes raw bytes.

#include "Web/data/TDataB.h"
#include "Web/data/TDataNet.h"

#include "Common/db/remote/EngineServer.h"
#include "Common/db/tests/RaceDatabaseKit.h"
#include "Common/settings/Registry.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

using namespace kvlweb;
using kvl::test::WaitUntil;

namespace {

constexpr double Day = 86400000.0; // ms

// The input is a fraction of a day, hence the division by Day. Hours and minutes are left out
// while they are zero, hours run on past 24, and a negative time reads as zero. Rounding comes
// before the split into units: 59999.6 ms becomes 60000 and so "01:00.000", not a 60 in the
// seconds.
TEST(TimeText, Milliseconds) {
    const struct {
        double ms;
        const char* text;
    } cases[] = {
        {3723004, "01:02:03.004"}, {123004, "02:03.004"},
        {3004, "03.004"},          {0, "00.000"},
        {-5000, "00.000"},         {26 * 3600000.0, "26:00:00.000"},
        {59999.6, "01:00.000"}, // rounds to the whole millisecond
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeToTextMs(c.ms / Day), c.text) << c.ms;
}

// Takes milliseconds directly, not a fraction of a day. The last unit keeps two digits, so 9000
// gives "09".
TEST(TimeText, Seconds) {
    EXPECT_EQ(TimeToTextSec(3723000), "01:02:03");
    EXPECT_EQ(TimeToTextSec(65000), "01:05");
    EXPECT_EQ(TimeToTextSec(9000), "09");
    EXPECT_EQ(TimeToTextSec(-1), "00");
}

// Bit 0x04 on its own is turned into 0x20, but with 0x20 already set the value 0x24 stays as it
// is. Bit 0x80 is dropped, and 0x5b, which has none of these three bits, passes unchanged.
TEST(DataB, HeatOptions) {
    EXPECT_EQ(TDataB::DecodeHeatOptions(0x24), 0x24);
    EXPECT_EQ(TDataB::DecodeHeatOptions(0x04), 0x20);
    EXPECT_EQ(TDataB::DecodeHeatOptions(0x80), 0);
    EXPECT_EQ(TDataB::DecodeHeatOptions(0x5b), 0x5b);
}

TEST(DataB, LogLinesAndFiles) {
    TDataB dataB;
    // A fixed clock makes the line stamps and the file name comparable.
    dataB.log().setClock([] { return QDateTime({2026, 3, 5}, {10, 0}); });
    dataB.AddLog(0, "Starting...");
    dataB.AddLog(1, "KVLTime login error! LOGIN ERRATO");
    // The newest line comes first. Code 0 is left out of the line, and other codes are padded to
    // three digits.
    EXPECT_EQ(dataB.log().lines(),
              QStringList({"05/03/2026 10:00:00 [001]: KVLTime login error! LOGIN ERRATO",
                           "05/03/2026 10:00:00 : Starting..."}));
    // The date in this name runs year, day, month, so 5 March gives 20260503; the day log further
    // down uses day, month, year.
    EXPECT_EQ(QFileInfo(dataB.log().LogFileName()).fileName(), "KVLWeb_20260503.txt");
    for (int i = 0; i < 1999; ++i)
        dataB.AddLog(0, QString::number(i));
    // The two lines above and these 1999 make 2001, and 1901 remain: the log is cut by a block of
    // 100, not line by line.
    EXPECT_EQ(dataB.LogCount(), 1901);

    dataB.DataBCreate(); // no database server: reads answer empty
    EXPECT_EQ(QFileInfo(dataB.DayLogFileName({2026, 3, 5})).fileName(), "KVLWeb05032026.txt");
    // While abLog is off the call leaves no file behind, which also shows that the count of two
    // lines below starts from nothing.
    dataB.WriteDayLog("not kept");
    EXPECT_FALSE(QFile::exists(dataB.DayLogFileName()));
    dataB.abLog = true;
    dataB.WriteDayLog("first");
    dataB.WriteDayLog("second");
    QFile file(dataB.DayLogFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The newline after the last entry would leave an empty piece at the end, so empty parts are
    // skipped.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The day log grows at its end, unlike the log above. Its time comes from the real clock, so
    // just the form is checked.
    EXPECT_TRUE(QRegularExpression(R"(^\(\d\d:\d\d:\d\d\) second$)").match(lines[1]).hasMatch())
        << lines[1].toStdString();
}

TEST(DataB, SettingsAndReadsWithoutADatabaseServer) {
    {
        // The key's spelling differs between the programs' texts: one group all the same.
        kvl::Registry web("Software\\tarnwick\\Korvalin\\Web");
        web.writeString("addrTime", "10.0.0.5");
        web.writeString("addrServer", "127.0.0.1:1"); // nobody listens there
        web.writeBool("usanomi", true);
        web.writeInteger("webconf", 2);
    }
    TDataB dataB;
    QStringList shown;
    // Set before DataBCreate so that the failed connection is caught here. One message is expected
    // for it, and the reads that follow add no check of their own on messages.
    dataB.SetErrorPresenter([&](const QString& text) { shown << text; });
    dataB.DataBCreate();
    EXPECT_EQ(dataB.addrTime, "10.0.0.5");
    EXPECT_TRUE(dataB.usanomi);
    EXPECT_EQ(dataB.webconf, 2);
    EXPECT_FALSE(dataB.abLog);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(dataB.databaseConnected());
    // Without a connection the reads answer with zero or an empty text, so callers can't tell a
    // missing server from a missing value by these results.
    EXPECT_EQ(dataB.ReadTrackLength(), 0);
    EXPECT_EQ(dataB.ReadTrackName(), "");
    EXPECT_EQ(dataB.ReadEventTitle(), "");
    EXPECT_EQ(dataB.LoadRaceOptions("{H1}"), 0);
    EXPECT_EQ(TDataB::ReadSiteCode(), "");

    QString error;
    ASSERT_TRUE(TDataB::SaveSiteCode("TRK42", &error));
    EXPECT_EQ(TDataB::ReadSiteCode(), "TRK42");
    // The name is stored in a subgroup of its own, not beside the other Web settings.
    ASSERT_TRUE(TDataB::SaveRemoteXmlName("live.xml", &error));
    EXPECT_EQ(kvl::Registry("Web\\time2race").readString("nomexml"), "live.xml");
    dataB.outXml = "/tmp/out.xml";
    ASSERT_TRUE(dataB.SaveSetup(&error));
    EXPECT_EQ(kvl::Registry("Web").readString("outXml"), "/tmp/out.xml");
}

TEST(DataB, ReadsThroughTheDatabaseServer) {
    // The session is shared with the server through its options, so the database stays open until
    // both have let go of it.
    std::shared_ptr<kvl::LocalSession> served = kvl::test::CreateRaceDatabase();
    {
        QSqlQuery q(served->database());
        // The second heat points to group 9, which is not inserted, to show that a missing group
        // doesn't hide the heat. The event title is left out too, so its read must give an empty
        // text.
        for (
            const char* sql :
            {"INSERT OR REPLACE INTO imposta (campo, valore) VALUES ('evnLenPista', '1250')",
             "INSERT OR REPLACE INTO imposta (campo, valore) VALUES ('evnPista', 'Südring')",
             "INSERT INTO gruppi (idGruppo, gruppo) VALUES (4, 'Senior')",
             "INSERT INTO batt (idBatt, descriz, idGruppo, opzioni) VALUES ('{H1}', 'Final', 4, 4)",
             "INSERT INTO batt (idBatt, descriz, idGruppo, opzioni) VALUES ('{H2}', 'Free', 9, 1)"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
    }
    kvl::EngineServerOptions options;
    options.address = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free one, so the real number can be read after the start and
    // must be in the registry before DataBCreate.
    options.port = 0;
    options.session = served;
    kvl::EngineServer server(options);
    server.start();
    kvl::Registry("Web").writeString("addrServer",
                                     QString("127.0.0.1:%1").arg(server.serverPort()));

    TDataB dataB;
    QStringList shown;
    dataB.SetErrorPresenter([&](const QString& text) { shown << text; });
    dataB.DataBCreate();
    ASSERT_TRUE(dataB.databaseConnected()) << shown.join('\n').toStdString();
    EXPECT_EQ(dataB.ReadTrackLength(), 1250);
    EXPECT_EQ(dataB.ReadTrackName(), QString::fromUtf8("Südring"));
    EXPECT_EQ(dataB.ReadEventTitle(), "");
    // The stored value is 4, so the options have gone through the same decoding as in the
    // HeatOptions test.
    EXPECT_EQ(dataB.LoadRaceOptions("{H1}"), 0x20);
    EXPECT_EQ(dataB.LoadRace("{H1}").value("gruppo").toString(), "Senior");
    EXPECT_EQ(dataB.LoadRace("{H2}").value("descriz").toString(), "Free")
        << "a heat whose group is gone is still read";
    EXPECT_EQ(dataB.LoadRaceOptions("{none}"), 0);
    // The client side is closed first, while its server is still running.
    dataB.DataBDestroy();
    server.stop();
}

// A relay stand-in that accepts one publisher and writes what the test gives it.
class RawRelay {
public:
    // Listens at once, so the port is known before a TDataNet is built with it. A further
    // connection would replace the first one in peer.
    RawRelay() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer.reset(server.nextPendingConnection());
            QObject::connect(peer.get(), &QTcpSocket::readyRead,
                             [this] { received += peer->readAll(); });
        });
    }
    quint16 port() const { return server.serverPort(); }
    // Needs a connected peer, so a test must first wait for a sign of the connection. The flush
    // hands the bytes to the socket without waiting for the event loop.
    void write(const QByteArray& bytes) {
        peer->write(bytes);
        peer->flush();
    }
    QTcpServer server;
    // Must stay declared after server: the socket is also a Qt child of the server, and members
    // are destroyed in reverse order. The other way round the server would delete it first and
    // this pointer would delete it again.
    std::unique_ptr<QTcpSocket> peer;
    QByteArray received;
};

// Notes the codes in order of arrival, so a test can check both what came and that nothing else
// did.
struct Window : MainWindowReceiver {
    void RaceFeed(quintptr code, const QStringList*) override { feeds << int(code); }
    void NetLink(quintptr code, qintptr lParam) override { links << QPair<int, int>(code, lParam); }
    QList<int> feeds;
    QList<QPair<int, int>> links;
};

TEST(DataNet, LinkLogsInAndReadsOnlyWholeMessages) {
    RawRelay relay;
    TDataB dataB;
    TDataNet net(dataB, relay.port());
    Window window;
    net.StartTimeLink(&window, "127.0.0.1");
    // The byte 3 ends a message on this link, so once it is here the whole login has arrived and
    // the relay has its peer.
    ASSERT_TRUE(WaitUntil([&] { return relay.received.contains('\x03'); }));
    EXPECT_TRUE(relay.received.startsWith("<CLIENT_LOGIN>\r\n<client=\"WEB\"><pcname=\"-\">"))
        << relay.received.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !window.links.isEmpty(); }));
    EXPECT_EQ(window.links.front(), (QPair<int, int>(21, -1)));
    EXPECT_TRUE(net.TimeLinkConnected());

    const QByteArray drivers = R"({"drivers":[{"drv":"3","id":"7","ps":1,"gt":1}]})";
    // The number in the reply comes back as the second value of link code 27, and its text is kept
    // for loginReplyText.
    relay.write("<CLIENT_LOGIN>\r\n<RO=101,\"LOGIN ERRATO\">\r\n<END_CLIENT_LOGIN>\r\n\x03");
    relay.write("<NEW_LAPJS>\r\n" + drivers + "\r\n<END_RACE_DATAJS>\r\n\x03"); // wrong end
    // One piece without any frame and one with an opening but no end. Both end with the byte 3, so
    // the reader must drop them and go on with the next message.
    relay.write("garbage without a frame\x03<NEW_LAPJS>\x03");
    relay.write("<NEW_LAPJS>\r\n" + drivers + "\r\n<END_NEW_LAPJS>\r\n\x03");
    ASSERT_TRUE(WaitUntil([&] { return !window.feeds.isEmpty(); }));
    // The good message was sent last over the same connection, so a single feed shows that the
    // broken ones before it caused none.
    EXPECT_EQ(window.feeds, QList<int>{12});
    EXPECT_EQ(net.model().slot(3).id, 7);
    EXPECT_EQ(net.loginReplyText(), "LOGIN ERRATO");
    EXPECT_TRUE(window.links.contains(QPair<int, int>(27, 101)));

    relay.peer->close();
    ASSERT_TRUE(WaitUntil([&] { return window.links.back() == QPair<int, int>(22, -1); }));
    // The window is declared after net and is destroyed before it, so the link is stopped while
    // its receiver still exists.
    net.StopTimeLink();
}

} // namespace
