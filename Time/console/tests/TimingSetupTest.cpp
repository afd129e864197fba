// The settings form's logic: values that go back as they came, ports typed by hand, the start
// detector, the family rules with the discovery of network decoders (the P3 fake on loopback),
// the database server switch, the protected X2 password and what is written at once.

#include "Time/console/devices/TimingSetup.h"

#include "Time/engine/RaceState.h"

#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/util/Error.h"
#include "Decoders/DecoderType.h"
#include "Decoders/P3Protocol.h"
#include "Decoders/TThSerAMBrc3.h"
#include "Decoders/tests/DecoderTestKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QUdpSocket>

using namespace kvltime;
using kvl::decoders::testkit::FakeTicks;
using kvl::decoders::testkit::WaitUntil;

namespace {

// The settings section that the form reads and writes. The suite-wide switch abDBServer is kept
// outside it, which is why some tests use a Registry without a key.
const QString kKey = QStringLiteral("Time");

// SetFamilyIndex takes a position in the list of decoder types, not a type code. A code that is
// not in the list gives -1.
int IndexOf(int code) {
    const auto& types = TimingSetup::DecoderTypes();
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].code == code)
            return int(i);
    return -1;
}

// Every value of the key, as text.
QMap<QString, QString> Values() {
    // The names are put in lower case so that a value can be found again whichever case it is
    // written back in.
    kvl::Registry reg(kKey);
    QMap<QString, QString> out;
    for (const QString& name : reg.valueNames())
        out.insert(name.toLower(), reg.readString(name));
    return out;
}

// A discovery decoder that answers at once with the lines it was given.
class AnsweringDiscovery : public kvl::decoders::TThSeriale {
public:
    // The owner is set at construction, since StartDiscovery posts to it immediately and has no
    // other way to know the receiver.
    AnsweringDiscovery(kvl::MessagePort* owner, QStringList lines) : lines_(std::move(lines)) {
        SetOwnerWindow(owner);
    }
    void StartDiscovery() override { PostDiscovery(lines_); }

private:
    QStringList lines_;
};

// The form must not lose what it cannot show, such as a port that is not plugged in now or a
// printer that is not installed. Every stored value is read, loaded into the form, saved and
// compared. The device values are given twice, in the registry and in the TSetup, as they would be
// in a running program.
TEST(TimingSetup, EveryValueGoesBackAsItCame) {
    kvl::Registry reg(kKey);
    // Without this switch the form drops dbServer, and the value below could not come back.
    kvl::Registry().writeBool(QStringLiteral("abDBServer"), true);
    const QMap<QString, QString> stored{
        {QStringLiteral("tipoTransp"), QStringLiteral("3")},
        {QStringLiteral("porta_1"), QStringLiteral("3")}, // a listed port
        {QStringLiteral("porta_2"), QStringLiteral("10.0.0.7")},
        {QStringLiteral("porta_3"), QStringLiteral("usb")},
        {QStringLiteral("porta_4"), QStringLiteral("5")}, // listed, no friendly name
        {QStringLiteral("porta_5"), QStringLiteral("7")}, // not present now
        {QStringLiteral("nome_2"), QStringLiteral("Finish")},
        {QStringLiteral("slave_3"), QStringLiteral("true")},
        {QStringLiteral("ant_1"), QStringLiteral("1")},
        {QStringLiteral("ant_2"), QStringLiteral("2.1 2.2")},
        {QStringLiteral("ant_10"), QStringLiteral("4")},
        {QStringLiteral("stdista_1"), QStringLiteral("12.5")},
        {QStringLiteral("stdista_14"), QStringLiteral("40")},
        {QStringLiteral("dbServer"), QStringLiteral("10.0.0.5:12010")},
        {QStringLiteral("ComVero"), QStringLiteral("3")},
        {QStringLiteral("ComScan"), QStringLiteral("9")}, // not present now
        {QStringLiteral("IOaddr"), QStringLiteral("192.168.1.20:502")},
        {QStringLiteral("IOprot"), QStringLiteral("1")},
        {QStringLiteral("prnLinea"), QStringLiteral("Receipts")}, // not installed
        {QStringLiteral("startDeco"), QStringLiteral("4")},
        {QStringLiteral("startFC"), QStringLiteral("2")},
        {QStringLiteral("startIT"), QStringLiteral("1")},
    };
    for (auto it = stored.begin(); it != stored.end(); ++it)
        reg.writeString(it.key(), it.value());
    TSetup s;
    s.ComVero = 3;
    s.ComScan = 9;
    s.IOaddr = QStringLiteral("192.168.1.20:502");
    s.IOprot = 1;
    s.prnLinea = QStringLiteral("Receipts");
    s.startDeco = 4;
    s.startFC = 2;
    s.startIT = 1;

    TimingSetup setup(s);
    // Each entry has the form "number;friendly name". Port 5 has no name and is shown as "COM5".
    // Ports 7 and 9 are left out on purpose, to be settings of devices that are not present.
    setup.SetPortLister([](QStringList& out) {
        out << QStringLiteral("3;USB Serial Port (ttyUSB0)") << QStringLiteral("5;");
    });
    setup.SetPrinters({QStringLiteral("Office")});
    setup.Load();
    EXPECT_EQ(setup.family(), kvl::decoders::dtAmbRc);
    EXPECT_EQ(setup.portChoices(),
              (QStringList{QStringLiteral("USB Serial Port (ttyUSB0)"), QStringLiteral("COM5")}));
    EXPECT_EQ(setup.lines[0].port, QStringLiteral("USB Serial Port (ttyUSB0)"));
    EXPECT_EQ(setup.lines[3].port, QStringLiteral("COM5"));
    EXPECT_EQ(setup.lines[4].port, QStringLiteral("7"));
    // The stored startDeco counts from 1 and the lines from 0, so 4 means lines[3]. The values of
    // startFC and startIT are shown on that same line.
    EXPECT_EQ(setup.lines[3].start, 2);
    EXPECT_EQ(setup.lines[3].input, 1);
    // The numbering of the distances starts at the tenth zone: stdista_1 is found in zones[9]. The
    // next zone has no stored distance and reads "-".
    EXPECT_EQ(setup.zones[9].distance, 12.5);
    EXPECT_EQ(TimingSetup::DistanceText(setup.zones[9].distance), QStringLiteral("12.50"));
    EXPECT_EQ(TimingSetup::DistanceText(setup.zones[10].distance), QStringLiteral("-"));
    // Port 9 is not among the listed ones but is the stored setting, so it is added at the end of
    // the choices, and choice 2 leads back to it.
    EXPECT_EQ(setup.DevicePortChoices(setup.comScan).last(), QStringLiteral("COM9"));
    EXPECT_EQ(setup.DevicePortOfChoice(setup.comScan, 2), 9);
    EXPECT_EQ(setup.Printers(),
              (QStringList{QStringLiteral("Office"), QStringLiteral("Receipts")}));
    EXPECT_EQ(setup.dbServer, QStringLiteral("10.0.0.5:12010"));

    const QMap<QString, QString> before = Values();
    // The structure is emptied before saving. What is found in it afterwards must have been put
    // there by Save from the form's fields, not left over from the start.
    s = TSetup{};
    QString error;
    ASSERT_TRUE(setup.Save(&error)) << error.toStdString();
    const QMap<QString, QString> after = Values();
    // Goes through the old values only, so names that the saving adds are no failure.
    for (auto it = before.begin(); it != before.end(); ++it) {
        // Numbers may be written in another form: compare what they read as.
        const QString& was = it.value();
        const QString now = after.value(it.key());
        // A distance of "12.5" may come back as "12.50", hence the comparison as numbers. An empty
        // text also converts to 0, so it is ruled out separately; otherwise a lost "0" would pass.
        EXPECT_TRUE(now == was || (now.toDouble() == was.toDouble() && !now.isEmpty()) ||
                    (was == QStringLiteral("true") && now == QStringLiteral("true")))
            << it.key().toStdString() << ": " << was.toStdString() << " -> " << now.toStdString();
    }
    // The in-memory device settings follow.
    EXPECT_EQ(s.ComVero, 3);
    EXPECT_EQ(s.ComScan, 9);
    EXPECT_EQ(s.IOaddr, QStringLiteral("192.168.1.20:502"));
    EXPECT_EQ(s.IOprot, 1);
    EXPECT_EQ(s.prnLinea, QStringLiteral("Receipts"));
    EXPECT_EQ(s.tipoTransp, kvl::decoders::dtAmbRc);
    EXPECT_EQ(s.dbServer, QStringLiteral("10.0.0.5:12010"));
    EXPECT_EQ(s.startDeco, 4);
    EXPECT_EQ(s.startFC, 2);
    EXPECT_EQ(s.startIT, 1);
}

// Without any listed port the text typed is what counts. Numbers, host names, addresses with a
// port and the word "usb" are stored as they are, with only the spaces around them removed: " 7 "
// becomes "7".
TEST(TimingSetup, PortsAsTypedWithoutSerialPorts) {
    TSetup s;
    TimingSetup setup(s);
    setup.SetPortLister([](QStringList&) {});
    setup.Load();
    EXPECT_TRUE(setup.portChoices().isEmpty());
    // Without a tipoTransp the family that runs is shown: AMBrc, not MyWER.
    EXPECT_EQ(setup.familyIndex(), IndexOf(kvl::decoders::dtAmbRc));
    const QStringList typed{QStringLiteral("3"), QStringLiteral("192.168.1.10"),
                            QStringLiteral("usb"), QStringLiteral(" 7 "),
                            QStringLiteral("p3.local:5403")};
    const QStringList kept{QStringLiteral("3"), QStringLiteral("192.168.1.10"),
                           QStringLiteral("usb"), QStringLiteral("7"),
                           QStringLiteral("p3.local:5403")};
    for (int i = 0; i < typed.size(); ++i)
        setup.lines[size_t(i)].port = typed[i];
    ASSERT_TRUE(setup.Save(nullptr));
    kvl::Registry reg(kKey);
    for (int i = 0; i < typed.size(); ++i)
        EXPECT_EQ(reg.readString(QStringLiteral("porta_%1").arg(i + 1)), kept[i]);
    // The family shown by default is written too, although none was stored before.
    EXPECT_EQ(reg.readInteger(QStringLiteral("tipoTransp")), kvl::decoders::dtAmbRc);
}

TEST(TimingSetup, OneStartDetector) {
    TSetup s;
    TimingSetup setup(s);
    setup.SetPortLister([](QStringList&) {});
    setup.Load();
    setup.SetStart(1, 2);     // "In 2" on line 2
    setup.SetStart(3, 1);     // "In 1" on line 4
    setup.lines[3].input = 1; // N.C.
    EXPECT_EQ(setup.lines[1].start, -1);
    ASSERT_TRUE(setup.Save(nullptr));
    kvl::Registry reg(kKey);
    EXPECT_EQ(reg.readInteger(QStringLiteral("startDeco")), 4);
    EXPECT_EQ(reg.readInteger(QStringLiteral("startFC")), 1);
    EXPECT_EQ(reg.readInteger(QStringLiteral("startIT")), 1);
    EXPECT_EQ(s.startDeco, 4);

    // "no" on line 4: no start detector; its photocell values stay as they were.
    setup.SetStart(3, 0);
    ASSERT_TRUE(setup.Save(nullptr));
    EXPECT_EQ(reg.readInteger(QStringLiteral("startDeco")), 0);
    EXPECT_EQ(reg.readInteger(QStringLiteral("startFC")), 1);
}

TEST(TimingSetup, FamilyRulesAndDiscovery) {
    FakeTicks ticks;
    // A P3 decoder on loopback that answers the discovery's questions.
    QUdpSocket decoder;
    // Port 0 lets the system choose; the discovery is pointed at the result through localPort
    // below.
    ASSERT_TRUE(decoder.bind(QHostAddress::LocalHost, 0));
    int questions = 0;
    QObject::connect(&decoder, &QUdpSocket::readyRead, [&] {
        // All waiting datagrams are read even when they get no answer, because QUdpSocket does not
        // signal readyRead again while one is left unread. Only the first question is answered,
        // with two frames in one datagram; the address expected in the port choices below comes
        // from it.
        while (decoder.hasPendingDatagrams()) {
            const QNetworkDatagram d = decoder.receiveDatagram();
            if (++questions > 1)
                continue; // one answer of each kind is enough
            using kvl::decoders::p3::FromInt;
            const QByteArray id = QByteArray::fromHex("563412");
            decoder.writeDatagram(
                kvl::decoders::p3::Frame(kvl::decoders::p3::mtNetworkSettings,
                                         {{0x81, id + QByteArray(1, '\0')},
                                          {0x07, FromInt(1, 1)},
                                          {0x08, QByteArray::fromHex("0501a8c0")},
                                          {0x09, QByteArray::fromHex("00ffffff")}}) +
                    kvl::decoders::p3::Frame(kvl::decoders::p3::mtInfo,
                                             {{0x81, id}, {0x01, "Start"}}),
                d.senderAddress(), d.senderPort());
        }
    });

    TSetup s;
    TimingSetup setup(s);
    setup.SetPortLister([](QStringList& out) { out << QStringLiteral("1;COM1"); });
    std::vector<int> asked;
    setup.SetDiscoveryFactory(
        [&](int family, kvl::MessagePort* owner) -> std::unique_ptr<kvl::decoders::TThSeriale> {
            // Records each request, so the test can tell not only what was found but which family
            // was asked for and how often. MyWER gets the ready-made answer, the other families
            // the real P3 class aimed at the socket above.
            asked.push_back(family);
            if (family == kvl::decoders::dtMyWer)
                return std::make_unique<AnsweringDiscovery>(
                    owner, QStringList{QStringLiteral("MCI 430 SN 77; Active IP: 10.1.1.9 ")});
            kvl::decoders::P3Endpoints ep;
            ep.discoveryTarget = QHostAddress::LocalHost;
            ep.discoveryRemotePort = decoder.localPort();
            // A free local port, so the test does not depend on a fixed one being unused on the
            // machine.
            ep.discoveryLocalPort = 0;
            auto d = std::make_unique<kvl::decoders::TThSerAMBrc3>(QString(), 0, ep);
            d->SetOwnerWindow(owner);
            return d;
        });
    setup.Load();
    EXPECT_FALSE(setup.discoveryRunning());

    struct Rule {
        int code;
        TimingSetup::Columns shown;
    };
    for (const Rule r : {Rule{kvl::decoders::dtX2, {true, false, true, false}},
                         Rule{kvl::decoders::dtMyWer, {false, true, true, true}},
                         Rule{kvl::decoders::dtP3, {false, false, true, false}},
                         Rule{kvl::decoders::dtAmb20, {false, false, false, false}}}) {
        // The four families follow each other without the event loop running between them. The
        // delayed discovery gets no chance to start, which the check after the loop relies on.
        setup.SetFamilyIndex(IndexOf(r.code));
        const TimingSetup::Columns c = setup.columns();
        EXPECT_EQ(std::tuple(c.name, c.slave, c.start, c.input),
                  std::tuple(r.shown.name, r.shown.slave, r.shown.start, r.shown.input))
            << r.code;
    }
    EXPECT_TRUE(asked.empty()); // the discovery decoder comes 10 ms after the choice

    const QString heading = TimingSetup::DiscoveredHeading();
    setup.SetFamilyIndex(IndexOf(kvl::decoders::dtP3));
    ASSERT_TRUE(WaitUntil([&] { return setup.discoveryRunning(); }));
    ASSERT_TRUE(WaitUntil([&] { return asked.size() == 1; }));
    // The P3 decoder collects answers for a second of its clock.
    ASSERT_TRUE(WaitUntil([&] {
        // The decoder's clock is the fake one and stands still by itself, so every poll has to
        // move it; waiting alone would not end the collection.
        ticks.Advance(100);
        // COM1 is there from the start. More than one entry means that the heading and at least
        // one address have been added.
        return setup.portChoices().size() > 1;
    }));
    EXPECT_EQ(setup.portChoices(),
              (QStringList{QStringLiteral("COM1"), heading, QStringLiteral("192.168.1.5")}));
    setup.lines[0].port = QStringLiteral("192.168.1.5");

    // P3 to MyWER: the addresses found go, a new discovery asks for MyWER decoders.
    setup.SetFamilyIndex(IndexOf(kvl::decoders::dtMyWer));
    // Checked without waiting: the addresses of the old family must go with the choice itself,
    // before the new discovery has answered.
    EXPECT_EQ(setup.portChoices(), QStringList{QStringLiteral("COM1")});
    ASSERT_TRUE(WaitUntil([&] { return setup.portChoices().size() == 3; }));
    EXPECT_EQ(asked, (std::vector<int>{kvl::decoders::dtP3, kvl::decoders::dtMyWer}));
    EXPECT_EQ(setup.portChoices(),
              (QStringList{QStringLiteral("COM1"), heading, QStringLiteral("10.1.1.9")}));

    // AMBrc: none found, none asked.
    setup.SetFamilyIndex(IndexOf(kvl::decoders::dtAmbRc));
    EXPECT_EQ(setup.portChoices(), QStringList{QStringLiteral("COM1")});
    EXPECT_FALSE(setup.discoveryRunning());
    // Longer than the delay before a discovery starts, so a request made by mistake would have
    // been counted by now.
    kvl::decoders::testkit::Settle(100);
    EXPECT_EQ(asked.size(), 2u);
    // A chosen address stays chosen.
    ASSERT_TRUE(setup.Save(nullptr));
    EXPECT_EQ(kvl::Registry(kKey).readString(QStringLiteral("porta_1")),
              QStringLiteral("192.168.1.5"));

    // A discovery decoder that cannot be made is told; the form goes on without it.
    QStringList failures;
    QObject::connect(&setup, &TimingSetup::discoveryFailed,
                     [&](const QString& text) { failures << text; });
    // The factory throws in place of a socket that cannot be opened. The error's text must reach
    // the signal unchanged, and the exception must not leave the form.
    setup.SetDiscoveryFactory(
        [](int, kvl::MessagePort*) -> std::unique_ptr<kvl::decoders::TThSeriale> {
            throw kvl::Error(QStringLiteral("Error creating TCP Socket!"));
        });
    setup.SetFamilyIndex(IndexOf(kvl::decoders::dtP3));
    ASSERT_TRUE(WaitUntil([&] { return !failures.isEmpty(); }));
    EXPECT_EQ(failures, QStringList{QStringLiteral("Error creating TCP Socket!")});
    EXPECT_FALSE(setup.discoveryRunning());

    // Read-only: nobody is asked.
    setup.readOnly = true;
    setup.SetFamilyIndex(IndexOf(kvl::decoders::dtMyWer));
    kvl::decoders::testkit::Settle(100);
    EXPECT_EQ(failures.size(), 1);
    setup.Hide();
}

// With the switch off, an address left in the settings is neither shown nor kept, and saving
// blanks it. The default "?" tells an entry that is present but blank from one that does not
// exist.
TEST(TimingSetup, DatabaseServerOnlyWhereTheSuiteUsesOne) {
    kvl::Registry reg(kKey);
    reg.writeString(QStringLiteral("dbServer"), QStringLiteral("10.0.0.5"));
    kvl::Registry().writeBool(QStringLiteral("abDBServer"), false);
    TSetup s;
    TimingSetup setup(s);
    setup.SetPortLister([](QStringList&) {});
    setup.Load();
    EXPECT_FALSE(setup.dbServerEnabled);
    EXPECT_TRUE(setup.dbServer.isEmpty());
    ASSERT_TRUE(setup.Save(nullptr));
    EXPECT_EQ(reg.readString(QStringLiteral("dbServer"), QStringLiteral("?")), QString());
}

// These values go to the registry and to the shared TSetup by their own Write calls, without Save.
// The checks look at both places after each call.
TEST(TimingSetup, WrittenAtOnce) {
    TSetup s;
    s.idVero = 1;
    TimingSetup setup(s);
    setup.SetPortLister([](QStringList&) {});
    setup.Load();
    kvl::Registry reg(kKey);
    EXPECT_EQ(setup.RetransmissionsPreset(), 3);
    EXPECT_EQ(setup.BaseIdPreset(), 1);
    struct Case {
        int typed, txVero, idVero;
    };
    // The typed number goes to both settings, each with its own limits. Retransmissions turn 0
    // into 1 and both 9 and 70000 into 5. The base id turns 0 into 2 and 70000 into 65269, while 4
    // and 9 pass unchanged.
    for (const Case c : {Case{4, 4, 4}, Case{0, 1, 2}, Case{9, 5, 9}, Case{70000, 5, 65269}}) {
        ASSERT_TRUE(setup.WriteRetransmissions(c.typed, nullptr));
        ASSERT_TRUE(setup.WriteBaseId(c.typed, nullptr));
        EXPECT_EQ(reg.readInteger(QStringLiteral("txVero")), c.txVero) << c.typed;
        EXPECT_EQ(reg.readInteger(QStringLiteral("idVero")), c.idVero) << c.typed;
        EXPECT_EQ(s.txVero, c.txVero);
        EXPECT_EQ(s.idVero, c.idVero);
    }
    ASSERT_TRUE(setup.WriteTxScan(true, nullptr));
    EXPECT_TRUE(reg.readBool(QStringLiteral("txScan")));
    EXPECT_TRUE(s.txScan);
    // The definition has two lines, so the line break too must come back from the settings file.
    ASSERT_TRUE(setup.WriteIoDefine(QStringLiteral("<in=32,8>\n<out=16,8>"), nullptr));
    EXPECT_EQ(reg.readString(QStringLiteral("IOdefine")), QStringLiteral("<in=32,8>\n<out=16,8>"));
    EXPECT_EQ(s.IOdefine, QStringLiteral("<in=32,8>\n<out=16,8>"));
}

// A password stored in clear by hand or by older settings is still accepted when read. Once a
// login is written, neither the new password nor the clear one may be found in the file.
TEST(TimingSetup, X2PasswordProtectedAndAClearOneStillRead) {
    kvl::Registry reg(kKey);
    reg.writeString(QStringLiteral("x2user"), QStringLiteral("timing"));
    reg.writeString(QStringLiteral("x2password"), QStringLiteral("old-clear"));
    TSetup s;
    TimingSetup setup(s);
    setup.SetPortLister([](QStringList&) {});
    setup.Load();
    EXPECT_EQ(setup.x2User, QStringLiteral("timing"));
    EXPECT_EQ(setup.X2Password(), QStringLiteral("old-clear"));

    // The semicolon is a special character in ini files, so this password also tests that the text
    // comes back whole.
    ASSERT_TRUE(setup.WriteX2Login(QStringLiteral("ops"), QStringLiteral("n3w;pw"), nullptr));
    QFile ini(kvl::Registry::filePath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // Only the part before the semicolon is searched for, so the check does not depend on how the
    // rest would be escaped.
    EXPECT_FALSE(text.contains("n3w")) << text.constData();
    EXPECT_FALSE(text.contains("old-clear"));
    EXPECT_EQ(kvl::SecretStore::Find(kKey, QStringLiteral("x2password")),
              kvl::SecretStore::Place::File);

    // A second form reads everything from storage, so the password cannot come from the first
    // form's memory.
    TimingSetup again(s);
    again.SetPortLister([](QStringList&) {});
    again.Load();
    EXPECT_EQ(again.x2User, QStringLiteral("ops"));
    EXPECT_EQ(again.X2Password(), QStringLiteral("n3w;pw"));
}

// Shows the order within Save: a setting reaches the shared TSetup only if it could be written.
// ComVero therefore stays 0 although the form holds 4, and the running program does not use a
// value that would be gone after a restart.
TEST(TimingSetup, AValueThatCannotBeWrittenEndsTheSaving) {
    TSetup s;
    TimingSetup setup(s);
    setup.SetPortLister([](QStringList&) {});
    setup.Load();
    setup.comVero = 4;
    // The settings file turned into a folder: nothing can be written.
    QFile::remove(kvl::Registry::filePath());
    // The file is removed first because a folder cannot be made where a file of that name exists.
    // A folder also blocks writing for a user with full rights, which taking away permissions
    // would not.
    ASSERT_TRUE(QDir().mkpath(kvl::Registry::filePath()));
    QString error;
    EXPECT_FALSE(setup.Save(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("Cannot write"))) << error.toStdString();
    EXPECT_EQ(s.ComVero, 0);
}

} // namespace
