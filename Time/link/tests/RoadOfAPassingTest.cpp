// The road of a passing through the real pieces: a scripted decoder (P3 over TCP, AMB 20 over a
// pseudo-terminal) -> its reader -> the console's owner port on the main thread -> the intake and
// the lap engine on a prepared heat -> giri rows -> the timing-link server -> a client on
// 127.0.0.1 that receives NEW_LAPJS for each lap.

#include "Time/link/tests/LinkRaceFixture.h"

#include "Decoders/TDecoder.h"
#include "Decoders/tests/DecoderTestKit.h"
#include "Decoders/tests/FakeP3.h"

#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"

#include <gtest/gtest.h>

namespace kvltime::test {
namespace {

using kvl::decoders::TDatiDecoder;
using kvl::decoders::TDecoder;
using kvl::decoders::testkit::FakeP3;
using kvl::decoders::testkit::FakeP3Server;
using kvl::decoders::testkit::Pty;

// What a lap in NEW_LAPJS says of the entry it changed.
struct SentLap {
    int id = 0;
    int laps = 0;
    int64_t lastLapMs = 0;
    int transponder = 0;
    bool operator==(const SentLap&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SentLap& s) {
    return os << "{id " << s.id << ", laps " << s.laps << ", last " << s.lastLapMs << " ms, transp "
              << s.transponder << "}";
}

class RoadOfAPassing : public LinkRace {
protected:
    void SetUp() override {
        LinkRace::SetUp();
        owner = std::make_unique<kvl::MessagePort>([this](const kvl::WindowMessage& msg) {
            if (msg.code != kvl::decoders::WM_DECODER_DATA)
                return qintptr(0);
            const int kind = int(msg.wParam);
            if (kind == kvl::decoders::dkClock) {
                const auto& c = *reinterpret_cast<const TDatiDecoder*>(msg.lParam);
                lastClockMs = ((c.hour * 60 + c.minute) * 60 + c.second) * 1000;
            }
            if (kind == kvl::decoders::dkPassing || kind == kvl::decoders::dkStatus) {
                const auto& record = *reinterpret_cast<const TDatiDecoder*>(msg.lParam);
                handed += kind == kvl::decoders::dkPassing;
                replay->intake().HandleRecord(kind, record);
            }
            return qintptr(1);
        });
    }
    void TearDown() override {
        owner.reset();
        LinkRace::TearDown();
    }

    // The fixture's race, armed at decoder time `armUs`, whose finish line is decoder `line`.
    QList<int> Heat(const HeatParams& spec, const QList<int>& transponders, const QString& line,
                    int64_t armUs) {
        const QList<int> ids = Race(spec, transponders, armUs);
        rec().setup.ant[kvl::lfStartFinish] = line;
        return ids;
    }

    // The entry each of the next `n` NEW_LAPJS messages marks as changed.
    std::vector<SentLap> SentLaps(size_t n) {
        std::vector<SentLap> out;
        while (out.size() < n) {
            auto msg = Next(QStringLiteral("NEW_LAPJS"));
            if (!msg)
                break;
            const Json j = Body(*msg);
            int changed = 0;
            for (const Json& d : j["drivers"]) {
                if (!d["ch"].get<bool>())
                    continue;
                ++changed;
                out.push_back({std::stoi(d["id"].get<std::string>()), d["gt"].get<int>(),
                               kvl::DaysToMs(d["tl"].get<double>()), d["tr1"].get<int>()});
            }
            EXPECT_EQ(changed, 1) << j.dump();
        }
        return out;
    }

    struct Stored {
        int nDeco, progDeco, transp;
        int64_t usRx;
        int64_t tempoMs;
    };
    std::vector<Stored> Passaggi() {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT nDeco, progDeco, transp, usRx, tempo FROM passaggi ORDER BY usRx")));
        std::vector<Stored> rows;
        while (q.next())
            rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                            q.value(3).toLongLong(), kvl::DaysToMs(q.value(4).toDouble())});
        return rows;
    }

    std::unique_ptr<kvl::MessagePort> owner;
    int handed = 0;
    int lastClockMs = -1;
};

// Decoder time of 23:58:00 on the last day of 2026, in microseconds since 1970: a P3 decoder
// counts from there, so a lap crosses midnight at a decoder time far beyond 32 bits of ms.
constexpr int64_t kP3Start = (1798761600LL - 120) * 1000000;

TEST_F(RoadOfAPassing, P3PassingsInOneReadBecomeLapsOnTheLink) {
    FakeP3Server fake;
    TDecoder deco(owner.get(), fake.Host(), 0, kvl::decoders::dtP3, 2);
    ASSERT_TRUE(deco.IsReady());

    // The console arms and starts the race at the decoder time its start answer gives.
    fake.decoderUs = uint64_t(kP3Start);
    const int64_t start = deco.StartTiming();
    ASSERT_EQ(start, kP3Start);
    const QList<int> ids = Heat(Grid(), {101, 102}, QStringLiteral("2"), start);
    rec().setup.tipoTransp = kvl::decoders::dtP3;
    Green(start);

    const auto at = [](int64_t ms) { return uint64_t(kP3Start + ms * 1000); };
    fake.Send(FakeP3::Passing(1, 101, at(61234)) + FakeP3::Passing(2, 9991, at(61300)) +
              FakeP3::Passing(3, 102, at(62500)) + FakeP3::Passing(4, 101, at(123001)) +
              FakeP3::Passing(5, 102, at(125500)));
    const std::vector<SentLap> sent = SentLaps(4);
    EXPECT_EQ(handed, 5);
    EXPECT_EQ(sent, (std::vector<SentLap>{{ids[0], 1, 61234, 101},
                                          {ids[1], 1, 62500, 102},
                                          {ids[0], 2, 61767, 101},
                                          {ids[1], 2, 63000, 102}}));

    const auto laps = LapRows(101);
    ASSERT_EQ(laps.size(), 2u);
    for (size_t i = 0; i < laps.size(); ++i) {
        EXPECT_EQ(laps[i].idNome, ids[0]);
        EXPECT_EQ(laps[i].giro, int(i) + 1);
        EXPECT_FALSE(laps[i].invalid);
    }
    EXPECT_EQ(laps[0].usRx, int64_t(at(61234)));
    EXPECT_DOUBLE_EQ(laps[0].tempo, kvl::MsToDays(61234));
    EXPECT_EQ(laps[1].usRx, int64_t(at(123001))); // past midnight of the decoder clock
    EXPECT_DOUBLE_EQ(laps[1].tempo, kvl::MsToDays(61767));
    EXPECT_EQ(LapRows(102).size(), 2u);
    // The decoder's photocell number reaches the engine as photocell 1, without an entry.
    const auto cell = Rows(QStringLiteral("transp = %1").arg(kvl::TranspPhotocell1));
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_EQ(cell[0].usRx, int64_t(at(61300)));
    EXPECT_TRUE(cell[0].manu);

    // Every raw passing is kept as the decoder sent it; its time of day is from the start.
    const auto raw = Passaggi();
    ASSERT_EQ(raw.size(), 5u);
    EXPECT_EQ(raw[1].transp, 9991);
    EXPECT_EQ(raw[3].nDeco, 2);
    EXPECT_EQ(raw[3].progDeco, 4);
    EXPECT_EQ(raw[3].usRx, int64_t(at(123001)));
    EXPECT_EQ(raw[3].tempoMs, 123001);
}

TEST_F(RoadOfAPassing, Amb20PassingsOverMidnightBecomeLapsOnTheLink) {
    Pty pty(7);
    ASSERT_TRUE(pty.Ok());
    pty.Write("@00000000\r\n"); // the decoder is talking when the start-up looks for it
    // An individual start: an entry's first crossing opens its race, the next one is lap 1.
    const int64_t armUs = int64_t(23 * 3600 + 58 * 60) * 1000000;
    const QList<int> ids = Heat(Individual(), {41, 42}, QStringLiteral("3"), armUs);
    TDecoder deco(owner.get(), {}, 7, kvl::decoders::dtAmb20, 3);
    ASSERT_TRUE(deco.IsConnected());
    deco.StartTiming();
    Green(armUs + 60 * kSec);

    // The decoder's own clock runs on past 23:59:59 as hour 24.
    pty.Write("@41235930000700\r\n@42235945120600\r\n@41240045500800\r\n@42240101000500\r\n");
    const std::vector<SentLap> sent = SentLaps(4);
    EXPECT_EQ(handed, 4);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2], (SentLap{ids[0], 1, 75500, 41}));
    EXPECT_EQ(sent[3], (SentLap{ids[1], 1, 75880, 42}));

    const auto laps = LapRows(41);
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0].giro, 0);
    EXPECT_EQ(laps[1].giro, 1);
    EXPECT_EQ(laps[1].idNome, ids[0]);
    EXPECT_EQ(laps[1].usRx, int64_t((24 * 3600 + 45) * 1000 + 500) * 1000);
    EXPECT_DOUBLE_EQ(laps[1].tempo, kvl::MsToDays(75500));

    const auto raw = Passaggi();
    ASSERT_EQ(raw.size(), 4u);
    EXPECT_EQ(raw[2].nDeco, 3);
    EXPECT_EQ(raw[2].transp, 41);
    // Hour 24 is the next day: one whole day plus 00:00:45.50.
    EXPECT_EQ(raw[2].tempoMs, 86400000 + 45500);
}

TEST_F(RoadOfAPassing, KeyboardPassingsAreTimedOnTheRaceClock) {
    // The keyboard has no decoder clock (its records carry usRx 0): its laps come from the race
    // clock the records' time of day gives, which counts from the start.
    TDecoder deco(owner.get(), {}, 0, kvl::decoders::dtKeyboard, 0);
    const int64_t start = deco.StartTiming();
    const QList<int> ids = Heat(Grid(), {101, 102}, QString(), start);
    Green(start);
    int raceMs = 0;
    const auto press = [&](int transponder, uint32_t afterMs) {
        // The keyboard reads its clock, then the key: wait until it has read the new time (its
        // clock record of the new second; one of the second before may still be on its way), so
        // the key press is timed there.
        tick += afterMs;
        raceMs += int(afterMs);
        ASSERT_TRUE(kvl::test::WaitUntil([&] { return lastClockMs >= raceMs / 1000 * 1000; }));
        const int before = handed;
        deco.SetManualTransponder(transponder);
        ASSERT_TRUE(kvl::test::WaitUntil([&] { return handed > before; }));
    };
    press(101, 61500);
    press(102, 1000);
    press(101, 3600000 + 2250); // a lap over an hour
    EXPECT_EQ(SentLaps(3), (std::vector<SentLap>{{ids[0], 1, 61500, 101},
                                                 {ids[1], 1, 62500, 102},
                                                 {ids[0], 2, 3601000 + 2250, 101}}));
    const auto laps = LapRows(101);
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_DOUBLE_EQ(laps[1].tempo, kvl::MsToDays(3603250));
    EXPECT_EQ(laps[1].usRx, int64_t(61500 + 1000 + 3602250) * 1000);
    // The raw passing is kept as the keyboard gave it.
    EXPECT_EQ(Passaggi().back().usRx, 0);
}

} // namespace
} // namespace kvltime::test
