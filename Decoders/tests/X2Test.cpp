// X2 lines through the scripted SDK: the calls that connect and tear down, routing by loop name,
// timing from the master's time base, signal values, watchdogs, and the master freed while other
// lines live.

#include "DecoderTestKit.h"
#include "Decoders/ScriptedX2Sdk.h"
#include "Decoders/TDecoder.h"
#include "Decoders/X2Session.h"
#include "FamilyPeers.h"

#include "Common/settings/Registry.h"
#include "Common/util/Error.h"

#include <gtest/gtest.h>

using namespace kvl::decoders;
using namespace kvl::decoders::testkit;

namespace {

constexpr int64_t T0 = 1700000000000000; // the X2 system's UTC time when the lines start

// The lines under test live in the test body, so they are gone before the fixture takes the SDK
// away and frees the recorder whose port they were given.
struct X2Fixture : ::testing::Test {
    X2Fixture() {
        sdk->SetAuthenticated(true);
        sdk->SetUtc(T0);
        sdk->AddLoop(10, "FINISH");
        // PIT and Pit differ only in case, so a passing at loop 12 shows that names are matched
        // exactly.
        sdk->AddLoop(11, "PIT");
        sdk->AddLoop(12, "Pit");
        // Passings name a transponder by its id, 500, while the records carry its number, 1234;
        // the 0x04 comes out as batLow.
        sdk->AddTransponder(500, 1234, 0x04);
        sdk->AddTransponder(501, 77, 0);
        sdk->AddDevice(7, 8, 10);
        InstallX2Sdk(sdk);
    }
    ~X2Fixture() override { InstallX2Sdk(nullptr); }

    // The first line made while there is no master opens the connection and the next ones share
    // it, so the order in which a test creates its lines decides which is the master.
    std::unique_ptr<TDecoder> Line(int number, const QString& loop,
                                   const QString& host = QStringLiteral("10.0.0.5")) {
        return std::make_unique<TDecoder>(&owner.port, host, 0, dtX2, number, false, false, loop);
    }
    std::vector<TDatiDecoder> Of(int kind, int decoder) const {
        std::vector<TDatiDecoder> out;
        for (const auto& r : owner.Of(kind))
            if (r.nDeco == decoder)
                out.push_back(r);
        return out;
    }
    bool Idle() {
        return WaitUntil([this] { return !sdk->Busy(); });
    }

    std::shared_ptr<ScriptedX2Sdk> sdk = std::make_shared<ScriptedX2Sdk>();
    Recorder owner;
};

} // namespace

// The order of the calls matters because later ones need earlier handles: sdk1 makes mta1, mta1
// makes live1, and mta_connect comes last, when handlers and subscriptions are in place.
TEST_F(X2Fixture, TheMasterConnectsInOrderAndTearsDownOnce) {
    kvl::Registry().writeString("deviceUser", "timing"); // the login is a setting
    auto master = Line(1, "FINISH");
    auto pit = Line(2, "PIT");
    EXPECT_TRUE(master->IsReady());
    EXPECT_TRUE(pit->IsReady());
    EXPECT_EQ(master->ConnectionText(), "10.0.0.5");
    const std::vector<std::string> connect{
        "mdp_sdk_alloc(C: Decoder,0)",
        "mta_handle_alloc(sdk1,0)",
        "mta_eventdata_handle_alloc_live(mta1,0)",
        "mta_objectdata_subscribe(mta1,2)",
        "mta_objectdata_subscribe(mta1,7)",
        "mta_objectdata_subscribe(mta1,0)",
        "mta_notify_loopstatus(live1,handler)",
        "mta_notify_passing(live1,handler)",
        "mta_notify_devicestatus(live1,handler)",
        "mta_eventdata_subscribe(live1,1,0,0)",
        "mta_eventdata_subscribe(live1,4,0,0)",
        "mta_eventdata_subscribe(live1,6,100,0)",
        "mta_connect(mta1,10.0.0.5,timing,bexul,1)",
    };
    const auto calls = sdk->Calls();
    ASSERT_GE(calls.size(), connect.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + connect.size()), connect);
    EXPECT_EQ(sdk->CallsNamed("mdp_sdk_alloc").size(), 1u); // the second line shares it

    master.reset();
    // After the disconnection the handles go in the reverse order of their allocation: live1,
    // mta1, sdk1.
    const std::vector<std::string> teardown{
        "mta_disconnect(mta1)",
        "mta_eventdata_handle_dealloc(mta1,live1)",
        "mta_handle_dealloc(sdk1,mta1)",
        "mdp_sdk_dealloc(sdk1)",
    };
    auto after = sdk->Calls();
    const auto first = std::find(after.begin(), after.end(), teardown[0]);
    ASSERT_NE(first, after.end());
    EXPECT_EQ(std::vector<std::string>(first, first + 4), teardown);
    EXPECT_EQ(sdk->LiveHandles(), 0);

    // The line left behind no longer calls into the freed connection.
    EXPECT_EQ(pit->StartTiming(), 0);
    EXPECT_EQ(pit->GetDecoderTime(), 0);
    Settle();
    pit.reset();
    EXPECT_EQ(sdk->FreedHandleUses(), 0);
    EXPECT_EQ(sdk->CallsNamed("mta_disconnect").size(), 1u);

    // The next line created becomes a new master.
    auto next = Line(3, "FINISH");
    EXPECT_EQ(sdk->CallsNamed("mdp_sdk_alloc").size(), 2u);
}

// A failing step must release what the earlier steps allocated. When mta_connect throws, sdk1,
// mta1 and live1 exist already; when mta_handle_alloc fails, only sdk1 does.
TEST_F(X2Fixture, AFailedConnectionIsReportedAndLeavesNothingAllocated) {
    const struct {
        const char* call;
        bool throws;
        const char* text;
    } cases[] = {
        {"mta_eventdata_handle_alloc_live", false,
         "Failed to get the necessary handles to the MTA!"},
        {"mta_handle_alloc", false, "Failed to get the necessary handles to the MTA!"},
        {"mta_connect", true, "Error creating X2 connection!"},
        {"mta_notify_passing", true, "Error creating X2 connection!"},
    };
    for (const auto& c : cases) {
        auto failing = std::make_shared<ScriptedX2Sdk>();
        if (c.throws)
            failing->ThrowOn(c.call);
        else
            failing->FailAllocation(c.call);
        InstallX2Sdk(failing);
        try {
            Line(1, "FINISH");
            ADD_FAILURE() << c.call << " did not fail";
        } catch (const kvl::Error& e) {
            EXPECT_EQ(e.message(), c.text) << c.call;
        }
        EXPECT_EQ(failing->LiveHandles(), 0) << c.call;
    }
    InstallX2Sdk(sdk);
    auto master = Line(1, "FINISH"); // no master was left behind
    EXPECT_EQ(sdk->CallsNamed("mdp_sdk_alloc").size(), 1u);

    // Without an SDK the constructor does not throw; the error stays on the line instead. The
    // master is freed first, or the new line would share it rather than try to connect.
    InstallX2Sdk(nullptr);
    master.reset();
    TDecoder none(&owner.port, "10.0.0.5", 0, dtX2, 4, false, false, "FINISH");
    EXPECT_EQ(none.LastError(), errInvalidHandle);
    EXPECT_TRUE(none.LastErrorText().startsWith("Error creating X2 connection!\n"));
    EXPECT_FALSE(none.IsReady());
    EXPECT_FALSE(none.IsConnected());
}

// Of the seven passings queued, two are handed over, one to each line; the others fall out on loop
// name, time base, unknown ids or notification kind.
TEST_F(X2Fixture, ReportsGoToTheLineOfTheirLoop) {
    auto finish = Line(1, "FINISH");
    auto pit = Line(2, "PIT");
    sdk->QueuePassings({
        {T0 + 61345000, 11, 500, -7000, 5}, // PIT
        {T0 + 1000, 12, 501, -7000, 5},     // "Pit": no line of that name
        {T0 - 1, 10, 501, -7000, 5},        // before the time base
        {T0, 10, 501, -12000, 3},           // at the time base
        {T0 + 5000, 10, 999, -7000, 5},     // unknown transponder
        {T0 + 5000, 99, 501, -7000, 5},     // unknown loop
    });
    sdk->QueuePassings({{T0 + 7000, 10, 501, -7000, 5}}, 2); // another notification kind
    sdk->QueueLoopStatus({10, 255});
    sdk->QueueLoopStatus({10, -70}, 4); // ignored
    sdk->QueueDeviceStatus({7, 8, 36.5f, 124});
    sdk->QueueDeviceStatus({7, 9, 36.5f, 124}); // unknown device
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(owner.WaitFor(dkStatus, 1));
    // The counts below are exact, so a record that should not exist gets time to show up first.
    Settle(50);

    const auto atPit = Of(dkPassing, 2);
    ASSERT_EQ(atPit.size(), 1u);
    // Hour to milli count from the time base: 61,345,000 microseconds after T0 are 1 minute, 1
    // second and 345 ms. usRx keeps the full UTC time.
    const TDatiDecoder& p = atPit[0];
    EXPECT_EQ(p.transp, 1234);
    EXPECT_EQ(p.minute, 1);
    EXPECT_EQ(p.second, 1);
    EXPECT_EQ(p.milli, 345);
    EXPECT_EQ(p.usRx, uint64_t(T0 + 61345000));
    EXPECT_EQ(p.hits, 5);
    EXPECT_EQ(p.strength, 84);
    EXPECT_TRUE(p.batLow);
    EXPECT_EQ(p.progDeco, -1);
    EXPECT_EQ(p.input, 0);

    const auto atFinish = Of(dkPassing, 1);
    ASSERT_EQ(atFinish.size(), 1u);
    EXPECT_EQ(atFinish[0].transp, 77);
    EXPECT_EQ(atFinish[0].hour + atFinish[0].minute + atFinish[0].second + atFinish[0].milli, 0);
    EXPECT_EQ(atFinish[0].strength, 0);
    EXPECT_FALSE(atFinish[0].batLow);

    ASSERT_EQ(owner.Count(dkStatus), 1u);
    // Noise comes from the loop's notification, temperature and voltage from the device's, yet
    // they make one record: 124 is reported as 12.4 V.
    const TDatiDecoder s = owner.Of(dkStatus)[0];
    EXPECT_EQ(s.nDeco, 1);
    EXPECT_TRUE(s.connected);
    EXPECT_EQ(s.noise, 1012);
    EXPECT_FLOAT_EQ(s.tempStatus, 36.5f);
    EXPECT_FLOAT_EQ(s.voltStatus, 12.4f);
    EXPECT_EQ(s.satellites, 0);
    EXPECT_TRUE(pit->IsConnected());

    // A manual passing is timed on the X2 clock from the master's time base.
    EXPECT_EQ(pit->StartTiming(), T0);
    sdk->SetUtc(T0 + 2500000);
    pit->SetManualTransponder(3);
    ASSERT_TRUE(WaitUntil([&] { return Of(dkPassing, 2).size() == 2; }));
    const TDatiDecoder manual = Of(dkPassing, 2)[1];
    EXPECT_EQ(manual.transp, 3);
    EXPECT_EQ(manual.second, 2);
    EXPECT_EQ(manual.milli, 500);
    EXPECT_EQ(manual.usRx, uint64_t(T0 + 2500000));
}

// A disconnection is reported once, and not again until a report has connected the line. The tick
// clock moves only by Advance, so long silences cost no real time.
TEST_F(X2Fixture, OneDisconnectionPerSilence) {
    FakeTicks ticks;
    auto finish = Line(1, "FINISH");
    auto pit = Line(2, "PIT", QString()); // no address: not waiting for a first report
    ticks.Advance(5001);
    ASSERT_TRUE(WaitUntil([&] { return Disconnections(owner, 1) == 1; }));
    ticks.Advance(65001);
    Settle();
    EXPECT_EQ(Disconnections(owner, 1), 1u);
    EXPECT_EQ(Disconnections(owner, 2), 0u);

    // This passing ends the silent start of pit: from here on its own silence counts, so the next
    // 65 seconds bring its first disconnection and the 65 after them no second one.
    sdk->QueuePassings({{T0 + 1000, 11, 501, -7000, 5}});
    ASSERT_TRUE(WaitUntil([&] { return pit->IsConnected(); }));
    ticks.Advance(65001);
    ASSERT_TRUE(WaitUntil([&] { return Disconnections(owner, 2) == 1; }));
    ticks.Advance(65001);
    Settle();
    EXPECT_EQ(Disconnections(owner, 2), 1u);
}

// The master's destructor runs on its own thread, with a passing for its own loop queued behind,
// and must neither wait for itself nor touch a freed handle afterwards.
TEST_F(X2Fixture, TheMasterFreedFromInsideAnotherLinesHandOver) {
    auto finish = Line(1, "FINISH");
    auto pit = Line(2, "PIT");
    owner.onRecord = [&](const Received& r) {
        if (r.kind == dkPassing && r.rec.nDeco == 2)
            finish.reset(); // its thread is the one handing this record over
    };
    sdk->QueuePassings({{T0 + 1000, 11, 501, -7000, 5}, {T0 + 2000, 10, 501, -7000, 5}});
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    // The teardown runs outside the test's thread, so it is polled for. By then finish is null
    // already, since reset() empties the pointer before it deletes the line.
    ASSERT_TRUE(WaitUntil([&] { return sdk->CallsNamed("mdp_sdk_dealloc").size() == 1; }));
    EXPECT_FALSE(finish);
    Settle();
    EXPECT_EQ(sdk->FreedHandleUses(), 0);
}

// Add returns the slot a line got, or -1 once the table is full. Lines may share a name: those
// after the first are all called L and still get slots of their own.
TEST(X2Routes, ThePostsTableHasTwelveEntries) {
    struct Dummy : x2::Line {
        void ReportPassing(TDatiDecoder&) override {}
        void ReportStatus(int32_t, float, float) override {}
    };
    // The array needs one line more than the larger table holds, as lines[size] is the one turned
    // away.
    std::array<Dummy, 21> lines;
    for (const int size : {x2::Routes::PostSize, x2::Routes::Size}) {
        x2::Routes routes;
        EXPECT_EQ(routes.Add(&lines[0], 1, "SF", true, size), 0);
        for (int i = 1; i < size; ++i)
            EXPECT_EQ(routes.Add(&lines[i], i + 1, "L", false, size), i);
        EXPECT_EQ(routes.Add(&lines[size], size + 1, "L", false, size), -1) << size;
    }
}
