// The address update against an HTTPS stub on the loopback network (python3's ssl, with a
// certificate made for the test and given as `cafile`): the lookup answers what the test wrote
// into a file, the update checks basic authentication and records each request.

#include "Server/core/AddressUpdate.h"
#include "Server/core/TDataB.h"

#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace kvlserver;
using kvl::test::WaitUntil;

namespace {

// Binding to port 0 takes a free port, which the script prints once TLS is set up. The flush
// matters: output to a pipe is buffered, and the test would wait for the number in vain. Only an
// update with the right credentials adds a line "host address" to updates.txt, so the lines count
// accepted updates. The reply to an update has two lines on purpose, for the check that the log
// puts it on one.
const char* StubScript = R"PY(
import base64, http.server, ssl, sys, urllib.parse
folder, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
expected = 'Basic ' + base64.b64encode((user + ':' + password).encode()).decode()
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def answer(self, status, body):
        data = body.encode()
        self.send_response(status)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == '/ip':
            with open(folder + '/ip.txt') as f:
                self.answer(200, f.read())
        elif url.path == '/v3/update':
            if self.headers.get('Authorization') != expected:
                self.answer(401, 'badauth')
                return
            q = urllib.parse.parse_qs(url.query)
            with open(folder + '/updates.txt', 'a') as f:
                f.write(q['hostname'][0] + ' ' + q['myip'][0] + '\n')
            self.answer(200, 'good ' + q['myip'][0] + '\r\nsecond line\n')
        else:
            self.answer(404, 'no')
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(folder + '/cert.pem', folder + '/key.pem')
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

// The blank, the colon and the URL delimiters have to reach the stub unchanged inside the basic
// authentication header, or its comparison fails.
const QString Password = "p@ss w:rd&x=1";

// Gives each test its own folder, certificate and running stub, with settings that point to it.
// Tests steer the lookup with setAddress, run one round with tick and read the accepted updates
// back with updates().
class HttpsStub : public ::testing::Test {
protected:
    void SetUp() override {
        QFile script(dir.filePath("stub.py"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(StubScript);
        script.close();
        QProcess openssl;
        // The certificate signs itself, so it serves as its own authority in caFile. The subject
        // alternative name carries the loopback address because clients match the host against it,
        // and -nodes leaves the key without a passphrase that Python would ask for.
        openssl.start("openssl",
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                       dir.filePath("key.pem"), "-out", dir.filePath("cert.pem"), "-days", "2",
                       "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        ASSERT_TRUE(openssl.waitForFinished(60000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        // The stub opens ip.txt at each lookup, so the file must exist before the first request,
        // and a later change needs no restart.
        setAddress("1.2.3.4\n");
        stub.start("python3", {dir.filePath("stub.py"), dir.path(), "kvluser", Password});
        ASSERT_TRUE(WaitUntil(
            [&] {
                stub.waitForReadyRead(100);
                // The number may arrive in pieces, so output is collected until the line break is
                // there. The URLs below use it trimmed.
                port += QString::fromUtf8(stub.readAllStandardOutput());
                return port.endsWith('\n');
            },
            30000))
            << stub.readAllStandardError().toStdString();
        settings.lookupUrl = QString("https://127.0.0.1:%1/ip").arg(port.trimmed());
        settings.updateUrl = QString("https://127.0.0.1:%1/v3/update").arg(port.trimmed());
        settings.hostname = "kart.example";
        settings.user = "kvluser";
        settings.password = Password;
        settings.caFile = dir.filePath("cert.pem");
    }
    void TearDown() override {
        stub.kill();
        // Waits for the end of the process, which runs from the temporary folder that is removed
        // next.
        stub.waitForFinished();
    }
    void setAddress(const QByteArray& text) {
        QFile f(dir.filePath("ip.txt"));
        // Truncating matters when a short answer follows a longer one, whose tail would otherwise
        // remain. The file is closed on return, before the next lookup reads it.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
    }
    QStringList updates() {
        QFile f(dir.filePath("updates.txt"));
        // The stub creates the file at its first accepted update; until then there are none.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // One tick, to its end.
    QString tick(AddressUpdate& update) {
        bool done = false;
        auto c = QObject::connect(&update, &AddressUpdate::tickDone, [&] { done = true; });
        update.TIM_ipAddrTimer();
        EXPECT_TRUE(WaitUntil([&] { return done; }, 60000));
        // The lambda refers to the local flag, so it must not stay connected when the next tick
        // comes.
        QObject::disconnect(c);
        return update.label();
    }

    QTemporaryDir dir;
    QProcess stub;
    QString port;
    AddressSettings settings;
    // DataBCreate is not called, so no stored settings and no database play a part; only the log
    // is used.
    TDataB dataB;
};

// Follows one AddressUpdate through five phases: first show, same address, three bad answers, the
// same address again and a new one. Updates are sent in the first, fourth and fifth, which makes
// three in all.
TEST_F(HttpsStub, UpdatesAtTheFirstShowAndAfterAChangeOrAFailureOnly) {
    AddressUpdate update(dataB, settings);
    bool done = false;
    QObject::connect(&update, &AddressUpdate::tickDone, [&] { done = true; });
    update.Start(); // the first show
    ASSERT_TRUE(WaitUntil([&] { return done; }, 60000));
    EXPECT_EQ(update.label(), "1.2.3.4");
    EXPECT_EQ(updates(), QStringList{"kart.example 1.2.3.4"});
    // The answer on one line.
    EXPECT_TRUE(dataB.log().lines().value(0).endsWith(": IPAddr good 1.2.3.4 second line"))
        << dataB.log().lines().value(0).toStdString();

    EXPECT_EQ(tick(update), "1.2.3.4"); // unchanged: no update
    EXPECT_EQ(updates().size(), 1);

    struct Bad {
        const char* what;
        QByteArray answer;
    };
    // One case has a part above 255, one has no address at all and one has two, where neither may
    // be picked.
    const Bad bad[] = {{"no address", "999.1.2.3"},
                       {"an error page", "<html><body>Service unavailable</body></html>"},
                       {"two addresses", "1.2.3.4 5.6.7.8"}};
    for (const Bad& b : bad) {
        setAddress(b.answer);
        EXPECT_EQ(tick(update), "Err.!") << b.what;
        // The count stays at 1: a bad answer changes the label but sends nothing to the update
        // service.
        EXPECT_EQ(updates().size(), 1) << b.what;
    }
    // After a failure the same address counts as a change.
    setAddress(" 1.2.3.4 ");
    // The blanks around the answer are accepted here although IsIpv4 rejects them, so the answer
    // is trimmed before it is checked.
    EXPECT_EQ(tick(update), "1.2.3.4");
    EXPECT_EQ(updates(), QStringList({"kart.example 1.2.3.4", "kart.example 1.2.3.4"}));
    setAddress("5.6.7.8");
    EXPECT_EQ(tick(update), "5.6.7.8");
    EXPECT_EQ(updates().size(), 3);

    QFile log(dataB.LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // One line for each of the three updates; the unchanged and the failed lookups add none. The
    // test never calls SaveLog, so lines have to reach the file as they are added.
    EXPECT_EQ(text.count("IPAddr good"), 3);
    EXPECT_FALSE(text.contains(Password.toUtf8()));
}

TEST_F(HttpsStub, NoUpdateWithoutAHostNameOrWithAWrongPassword) {
    AddressSettings noHost = settings;
    // Without a host name the lookup still runs and sets the label, but no update follows.
    noHost.hostname.clear();
    AddressUpdate lookupOnly(dataB, noHost);
    EXPECT_EQ(tick(lookupOnly), "1.2.3.4");
    EXPECT_TRUE(updates().isEmpty());

    AddressSettings wrong = settings;
    wrong.password = "guess";
    AddressUpdate refused(dataB, wrong);
    // The lookup itself succeeds here. The stub's 401 to the update is enough to turn the label
    // into the failure text.
    EXPECT_EQ(tick(refused), "Err.!");
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_TRUE(dataB.log().lines().isEmpty()); // a failure logs nothing

    // A certificate the client does not trust is a failure too.
    AddressSettings untrusted = settings;
    // With an empty caFile the system's authorities apply, and they do not know the certificate
    // made for this test.
    untrusted.caFile.clear();
    AddressUpdate unchecked(dataB, untrusted);
    EXPECT_EQ(tick(unchecked), "Err.!");
}

TEST(AddressUpdate, QueryValuesAreEncodedAndOnlyDottedAddressesCount) {
    // A bare ampersand would start a new parameter, and a plus sign is read as a blank by servers
    // that decode form data, so both must be escaped.
    EXPECT_EQ(AddressUpdate::UpdateUrl("https://dns.example/v3/update", "a b&c=d+e", "1.2.3.4")
                  .toString(QUrl::FullyEncoded),
              "https://dns.example/v3/update?hostname=a%20b%26c%3Dd%2Be&myip=1.2.3.4");
    // These include both ends of the range of a part, 0 and 255.
    for (const char* good : {"1.2.3.4", "255.255.255.255", "0.0.0.0"})
        EXPECT_TRUE(AddressUpdate::IsIpv4(good)) << good;
    // Covers a part just above 255, too few and too many parts, an IPv6 address, white space at
    // either end, letters and a part with too many digits.
    for (const char* bad : {"256.1.1.1", "1.2.3", "1.2.3.4.5", "::1", "1.2.3.4\n", " 1.2.3.4",
                            "a.b.c.d", "1.2.3.04444"})
        EXPECT_FALSE(AddressUpdate::IsIpv4(bad)) << bad;
}

// Default settings have an empty lookup URL: Start must then send no request and leave the
// placeholder as the label.
TEST(AddressUpdate, WithoutALookupAddressNothingRuns) {
    TDataB dataB;
    AddressUpdate update(dataB, {});
    update.Start();
    EXPECT_FALSE(update.busy());
    EXPECT_EQ(update.label(), "xxx.xxx.xxx.xxx");
}

} // namespace
