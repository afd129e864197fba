// The results check of a heat print against the timing program, through the relay's link on
// 127.0.0.1: a heat the timing program holds is recalculated here only when it does not confirm
// that it saved the results.

#include "Manager/net/EventStatusWait.h"
#include "Manager/net/TDataNet.h"
#include "Manager/stampe/tests/StampeFixture.h"

#include "Common/link/LinkServer.h"
#include "Common/link/tests/LinkTestPeer.h"

#include <QMutex>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

// Port 0 lets the system pick a free port, so tests running at once do not collide. The real
// number is read from the relay after it has started.
kvl::LinkServerConfig Loopback(kvl::LinkServerConfig c) {
    c.address = QHostAddress::LocalHost;
    c.port = 0;
    return c;
}

// A question travels from ResultsCheck through the hook and the link to the relay, and the answer
// comes back through the recorder window into the wait object. The wait object refers to net, so
// net must stay declared before it.
class HeldHeat : public StampeTest {
protected:
    void SetUp() override {
        StampeTest::SetUp();
        // The relay plays the timing program: it confirms whatever heat id the test has set, and
        // stays silent while none is set.
        relay.setMessageHandler([this](const kvl::LinkPeer&, const kvl::LinkMessage& m) {
            QMutexLocker lock(&mutex);
            if (m.name == u"EVENT_STATUS" && !answer.isEmpty())
                relay.broadcast(
                    QStringLiteral("<EVENT_STATUS_OK>\n<idBatt= \"%1\">\n<END_EVENT_STATUS_OK>")
                        .arg(answer));
        });
        relay.start();
        // For wParam 3 the lParam is read as a pointer to a string list, so the code must be
        // tested before the cast.
        window.onMessage = [this](const kvl::WindowMessage& m) {
            if (m.code == kvlmanager::WM_NET_DATA && m.wParam == 3)
                wait.EventStatusOk(*reinterpret_cast<const QStringList*>(m.lParam));
        };
        wait.warnNoAnswer = [this] { ++warnings; };
        // The unconfirmed case waits until this runs out, so it is kept to half a second.
        wait.setTimeoutMs(500);
        net.setPorts(relay.serverPort(), 1);
        net.StartTimeLink("127.0.0.1", &window.port);
        ASSERT_TRUE(kvl::test::WaitUntil([&] { return net.loggedIn(); }));

        StampeCore::Hooks hooks;
        hooks.waitEventStatus = [this](const QString& heat) { return wait.WaitEventStatus(heat); };
        // Replaces the core of the base fixture, whose hook returns a fixed number, by one that
        // really waits on the link.
        core = std::make_unique<StampeCore>(*dataB, *dm, output, hooks);

        const int a = data->Competitor(QStringLiteral("Gialli"));
        heat = data->Heat(QStringLiteral("Libere"), {a});
        data->Laps(heat, a, {60, 61});
        // Place 9 is a marker: a recalculation with a single competitor gives 1.
        data->Result(heat, a, Placed(9)); // as the timing program left it
        // Marked as in use, since a heat that has results and is not in use is not asked about.
        exec(QStringLiteral("UPDATE batt SET inUso = 1 WHERE idBatt = ?"), {heat});
    }
    int position() {
        QSqlQuery q(dataB->database());
        q.prepare(QStringLiteral("SELECT posiz FROM gara WHERE idBatt = ?"));
        q.addBindValue(heat);
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).toInt();
    }
    void setAnswer(const QString& a) {
        QMutexLocker lock(&mutex);
        answer = a;
    }

    kvl::LinkServer relay{Loopback(kvl::LinkServerConfig::relay())};
    QMutex mutex;
    QString answer;
    kvl::test::Recorder window{[](const kvl::WindowMessage& m) {
        return m.code == kvlmanager::WM_NET_DATA && m.wParam >= 3 && m.wParam <= 5;
    }};
    TDataNet net;
    EventStatusWait wait{net};
    int warnings = 0;
    QString heat;
};

} // namespace

TEST_F(HeldHeat, ConfirmedResultsAreNotRecalculated) {
    setAnswer(heat);
    core->ResultsCheck(heat);
    EXPECT_EQ(position(), 9);
    EXPECT_EQ(warnings, 0);
}

TEST_F(HeldHeat, UnconfirmedResultsAreRecalculatedAfterTheWarning) {
    // A confirmation for some other heat does not count: the wait runs out, warns once, and the
    // place changes from 9 to 1.
    setAnswer(QStringLiteral("{another heat}"));
    core->ResultsCheck(heat);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(position(), 1);
}
