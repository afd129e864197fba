// The board's data module (settings, the start failure, the log, imposta through a database
// server) and its timing link against a relay stand-in that writes raw bytes.

#include "Net/data/TDataB.h"
#include "Net/net/TDataNet.h"

#include "Common/db/remote/EngineServer.h"
#include "Common/db/tests/RaceDatabaseKit.h"
#include "Common/link/LinkProtocol.h"
#include "Common/settings/Registry.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

using namespace kvlnet;
using kvl::test::WaitUntil;

namespace {

// The checks before the first write need the "Net" key to hold none of these values yet; what they
// read is what LoadSettings fills in for absent ones.
TEST(DataB, DefaultsFromAnEmptyKey) {
    TDataB dataB;
    ASSERT_TRUE(dataB.LoadSettings());
    const NetSettings& s = dataB.settings;
    EXPECT_EQ(s.language, 1);
    EXPECT_EQ(s.addrServer, "127.0.0.1");
    EXPECT_EQ(s.addrTime, "127.0.0.1");
    EXPECT_EQ(s.scrollTime, 8);
    EXPECT_EQ(s.msgScorri, 2);
    EXPECT_TRUE(s.msgShow);
    EXPECT_TRUE(s.nomeeteam);
    EXPECT_FALSE(s.gridGaraTit);
    EXPECT_EQ(s.txtWup, "Warmup:");
    EXPECT_FALSE(s.customGrid());
    // These writes go to the registry and not to dataB.settings, so LoadSettings has to run again
    // before customGrid() can turn true.
    kvl::Registry("Net").writeInteger("GRIDGARARIG", 10);
    kvl::Registry("Net").writeInteger("gridGaraCol", 4);
    dataB.LoadSettings();
    EXPECT_TRUE(dataB.settings.customGrid());
}

TEST(DataB, StartFailureWritesBothAddressesOnlyWhenConfirmed) {
    QStringList warned;
    StartFailureUi ui;
    // Both callbacks feed the same list, so the final comparison also proves that a single message
    // came out, whichever of the two carried it.
    ui.warn = [&](const QString& t) { warned << t; };
    ui.error = [&](const QString& t) { warned << t; };
    // nullopt means the prompt was cancelled: nothing is stored and nothing is shown, though the
    // return value is 0 just as after a confirmed address.
    ui.ask = [](const QString&) { return std::nullopt; };
    EXPECT_EQ(TDataB::StartFailure(ui), 0);
    EXPECT_FALSE(kvl::Registry("Net").valueExists("addrServer"));
    EXPECT_FALSE(kvl::Registry("Net").valueExists("addrTime"));
    EXPECT_TRUE(warned.isEmpty());

    QString caption;
    ui.ask = [&](const QString& c) {
        caption = c;
        return std::optional<QString>(QStringLiteral("10.0.0.5"));
    };
    EXPECT_EQ(TDataB::StartFailure(ui), 0);
    EXPECT_EQ(caption, "Insert DB address");
    EXPECT_EQ(kvl::Registry("Net").readString("addrServer"), "10.0.0.5");
    EXPECT_EQ(kvl::Registry("Net").readString("addrTime"), "10.0.0.5");
    EXPECT_EQ(warned, QStringList{"Application will close, please Restart!"});
}

TEST(DataB, NoDatabaseServerFailsTheStart) {
    // The port travels inside the address value, after a colon.
    kvl::Registry("Net").writeString("addrServer", "127.0.0.1:1"); // nobody listens there
    TDataB dataB;
    QString error;
    EXPECT_FALSE(dataB.DataBCreate(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(DataB, LogEntriesByteForByteAndByDay) {
    // Two seconds before midnight, so the three seconds added below give 00:00:01 on the 17th and
    // move the log to another file.
    const QDateTime at(QDate(2026, 3, 16), QTime(23, 59, 58));
    // The arguments come as detail then title, but the entry prints the title first and the detail
    // in brackets below it. Quotes stay unescaped; a bare \n separates the two lines, while the
    // entry ends with two \r\n pairs.
    EXPECT_EQ(LogEntryBytes(at, 105, QStringLiteral("bad \"drv\""), QStringLiteral("Decode error")),
              QByteArray("(23:59:58) 16/03/2026 23:59: 105: Decode error\n(bad \"drv\")\r\n\r\n"));

    TDataB dataB;
    QString error;
    dataB.DataBCreate(&error); // no server: the log folder is made all the same
    QDateTime now = at;
    // The clock is captured by reference, so assigning to the local variable changes the time that
    // later LogError calls see.
    dataB.now = [&now] { return now; };
    ASSERT_TRUE(dataB.LogError(105, QStringLiteral("città"), QStringLiteral("Decode error")));
    ASSERT_TRUE(dataB.LogError(113, QStringLiteral("Error x"), QStringLiteral("Paging")));
    now = at.addSecs(3);
    ASSERT_TRUE(dataB.LogError(100, QStringLiteral("y"), QStringLiteral("Init Error")));
    QFile first(dataB.logFolder + QStringLiteral("KVLNet16032026.txt"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    // The log is UTF-8: the accented letter takes the two bytes c3 a0.
    EXPECT_TRUE(
        bytes.startsWith("(23:59:58) 16/03/2026 23:59: 105: Decode error\n(citt\xc3\xa0)\r\n\r\n"))
        << bytes.toStdString();
    // One such sequence closes an entry, so two of them show that the second call appended to the
    // file instead of replacing it.
    EXPECT_EQ(bytes.count("\r\n\r\n"), 2);
    QFile second(dataB.logFolder + QStringLiteral("KVLNet17032026.txt"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(),
              QByteArray("(00:00:01) 17/03/2026 00:00: 100: Init Error\n(y)\r\n\r\n"));
}

TEST(DataB, TextToFloatIgnoresTheLocale) {
    // The default locale belongs to the whole process. It is saved here and put back at the end,
    // or later tests would run with Italian number rules.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_DOUBLE_EQ(TDataB::TextToFloat(QStringLiteral("0.5")), 0.5);
    EXPECT_DOUBLE_EQ(TDataB::TextToFloat(QStringLiteral("abc")), 0.0);
    QLocale::setDefault(before);
}

TEST(DataB, SettingsTableThroughTheDatabaseServer) {
    // The test keeps its own hold on the session it gives the server, so it can change tables
    // directly, without going through the client under test.
    std::shared_ptr<kvl::LocalSession> served = kvl::test::CreateRaceDatabase();
    {
        QSqlQuery q(served->database());
        // Lonato is inserted first so that the expected Adria, Lonato order cannot be mere
        // insertion order; idx and nome both sort that way.
        for (const char* sql :
             {"INSERT OR REPLACE INTO imposta (campo, valore) VALUES ('STILI', 'x')",
              "INSERT INTO piste (idx, nome) VALUES ('{P2}', 'Lonato')",
              "INSERT INTO piste (idx, nome) VALUES ('{P1}', 'Adria')"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
    }
    kvl::EngineServerOptions options;
    options.address = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free one, which is why the address is built from serverPort()
    // after start().
    options.port = 0;
    options.session = served;
    kvl::EngineServer server(options);
    server.start();
    kvl::Registry("Net").writeString("addrServer",
                                     QString("127.0.0.1:%1").arg(server.serverPort()));
    TDataB dataB;
    QString error;
    ASSERT_TRUE(dataB.DataBCreate(&error)) << error.toStdString();
    // Stored as STILI and asked for as stili: the lookup ignores case, as the PITS read below does
    // for blobs.
    EXPECT_EQ(dataB.GetSetting("stili"), "x");
    EXPECT_EQ(dataB.GetSetting("none", "d"), "d");
    ASSERT_TRUE(dataB.SetSettingBlob("pits", QByteArray("{\"a\":1}")));
    EXPECT_EQ(dataB.GetSettingBlob("PITS"), QByteArray("{\"a\":1}"));
    ASSERT_TRUE(dataB.LoadTrackNames());
    // One entry precedes the tracks, so the first track name is at index 1.
    EXPECT_EQ(dataB.TrackNames, (QStringList{"", "Adria", "Lonato"}));
    {
        QSqlQuery q(served->database());
        // The connection stays up but statements on this table now fail, which separates a failed
        // query from an absent row: the absent row gave the default "d", the failed read does not.
        ASSERT_TRUE(q.exec("DROP TABLE imposta"));
    }
    EXPECT_FALSE(dataB.SetSettingBlob("pits", QByteArray("y"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(dataB.GetSetting("stili", "d"), "");
    dataB.DataBDestroy();
    server.stop();
}

// What the main window hears of the link.
struct Window : NetReceiver {
    QList<std::pair<int, QStringList>> data;
    QList<qintptr> states;
    void WMNetData(int code, const QStringList& lines) override { data.append({code, lines}); }
    void WMNetLink(int, qintptr state) override { states << state; }
};

// Well-formed messages go through the link's own encoder; the malformed ones in the tests are
// typed out as raw bytes.
QByteArray frame(const QString& name, const QStringList& body) {
    return kvl::EncodeLinkLines(kvl::LinkMessageLines(name, body));
}

// The link toward a relay stand-in of the test, connected.
class DataNetLink : public ::testing::Test {
protected:
    // The relay must listen first because its port goes to the TDataNet constructor. Waiting for
    // the connection matters too: nextPendingConnection() returns null when none is queued.
    void SetUp() override {
        ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, 0));
        net = std::make_unique<TDataNet>(relay.serverPort());
        net->StartTimeLink(QStringLiteral("127.0.0.1"), &window);
        ASSERT_TRUE(WaitUntil([&] { return relay.hasPendingConnections(); }));
        peer.reset(relay.nextPendingConnection());
    }
    // window is declared after net and so destroyed before it; the link is stopped here while its
    // receiver still exists.
    void TearDown() override { net->StopTimeLink(); }
    QTcpServer relay;
    std::unique_ptr<TDataNet> net;
    Window window;
    // Qt makes this socket a child of relay. Being declared later, it is deleted first and
    // detaches itself, so relay does not delete it again.
    std::unique_ptr<QTcpSocket> peer;
};

TEST_F(DataNetLink, LogsInAndHandsOverKnownMessagesOnly) {
    QByteArray login;
    // The login may arrive in pieces, so bytes are gathered until the \x03 that ends a message.
    ASSERT_TRUE(WaitUntil([&] {
        login += peer->readAll();
        return login.endsWith('\x03');
    }));
    EXPECT_TRUE(login.startsWith("<CLIENT_LOGIN>\r\n<client=\"NET\"><pcname=\"-\"><login="));
    EXPECT_TRUE(login.endsWith(">\r\n<END_CLIENT_LOGIN>\x03")) << login.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return window.states.contains(LinkLoginSent); }));

    peer->write(frame("CLIENT_LOGIN", {"<RO=0,\"OK\">"}));
    const QByteArray race = frame("RACE_DATAJS", {"{\"racedata\":{\"stato\":\"21\"}}"});
    // Split over two writes, then two messages in one, then the ones the board drops.
    peer->write(race.left(10));
    peer->flush();
    peer->write(race.mid(10) + frame("NEW_LAPJS", {"{\"drivers\":[]}"}));
    // Dropped here are a closing line with another name, a message with no closing line, and
    // HIST_SHOW_MSG. STATE_CHANGE is sent last as a marker: it arrives third, so none of these was
    // handed over.
    peer->write(QByteArray("<RACE_DATAJS>\r\n{}\r\n<END_NEW_LAPJS>\r\n\x03"));
    peer->write(QByteArray("<FINE_GARA>\r\n\x03"));
    peer->write(frame("HIST_SHOW_MSG", {"x"}));
    peer->write(frame("STATE_CHANGE", {"<idBatt= \"{A}\">", "<stato= 2>"}));
    peer->flush();
    ASSERT_TRUE(WaitUntil([&] { return window.data.size() >= 3; }));
    EXPECT_EQ(window.states.mid(0, 2), (QList<qintptr>{LinkLoginSent, LinkAccepted}));
    EXPECT_EQ(window.data.at(0).first, 1);
    EXPECT_EQ(window.data.at(0).second, QStringList{"{\"racedata\":{\"stato\":\"21\"}}"});
    EXPECT_EQ(window.data.at(1).first, 2);
    EXPECT_EQ(window.data.at(2).first, 4);
    EXPECT_EQ(window.data.at(2).second.size(), 2);

    peer->close();
    ASSERT_TRUE(WaitUntil([&] { return window.states.contains(LinkDown); }));
}

TEST_F(DataNetLink, RefusedLoginKeepsTheRelaysText) {
    // A non-zero RO number refuses the login, and the quoted text after the comma becomes
    // replyText().
    peer->write(frame("CLIENT_LOGIN", {"<RO=101,\"LOGIN ERRATO\">"}));
    ASSERT_TRUE(WaitUntil([&] { return window.states.contains(LinkRefused); }));
    EXPECT_EQ(net->replyText(), "LOGIN ERRATO");
}

TEST(DataNet, LinkCodes) {
    EXPECT_EQ(LinkCodeOf("RACE_DATAJS"), 1);
    EXPECT_EQ(LinkCodeOf("TEMPI_PILOTI"), 7);
    EXPECT_EQ(LinkCodeOf("SHOW_MSG"), 10);
    // Code 0 marks names that are not handed to the window. CLIENT_LOGIN is among them because the
    // link handles the reply itself and reports it as a state.
    EXPECT_EQ(LinkCodeOf("HIST_SCROLL_MSG"), 0);
    EXPECT_EQ(LinkCodeOf("CLIENT_LOGIN"), 0);
}

} // namespace
