// What the sync engine decides from readings and samples alone: the zone
// read at the clock's own time, a sync asked for while one runs, the tip's
// sync lines through a sync's answers and failures, and the choice among
// several servers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "clock/sync/BurstPlan.h"
#include "clock/sync/SyncEngine.h"
#include "tests/support/SimulatedClocks.h"
#include "time/SntpPacket.h"

namespace {

using std::chrono::milliseconds;
using Kind = SyncEngine::SyncStart::Kind;

ClockReadings Read(const SimulatedClocks& world)
{
    return ClockReadings{world.Now(), world.Steady()};
}

SyncSample Sample(const SimulatedClocks& world, Measurement::Result result, double offset = 0.0)
{
    Measurement measured;
    measured.result = result;
    measured.offset = offset;
    measured.delay = 0.010;
    measured.packets = 1;
    return SyncSample{measured, Read(world), std::nullopt};
}

// A zone 9 hours east in standard time, 10 in its summer from June to
// August 2027, that records each second it was asked at.
struct RecordingZone {
    std::vector<std::int64_t> standardAsked;
    std::vector<std::int64_t> wallAsked;

    ZoneSource Source()
    {
        return ZoneSource{[this](std::int64_t at) {
                              standardAsked.push_back(at);
                              return std::int32_t{-540};
                          },
                          [this](std::int64_t at) {
                              wallAsked.push_back(at);
                              constexpr std::int64_t kJune2027 = 1811808000;
                              constexpr std::int64_t kSeptember2027 = 1819756800;
                              return std::int32_t{at >= kJune2027 && at < kSeptember2027 ? -600 : -540};
                          }};
    }
};

// 2027-07-01 00:00:00 UTC, months after the real clock of any test run.
constexpr std::int64_t kJuly2027 = 1814400000;

// The world's UTC moved to a quarter second into kJuly2027.
void ToJuly2027(SimulatedClocks& world)
{
    world.StepUtc(static_cast<double>(kJuly2027 - world.Now().UnixSeconds()));
}

// The zone is the simulated time's, never the real clock's: standard time
// is read once, at the first tick's corrected second; the wall clock's at
// every tick where it is shown, else once a minute, for the tip's line that
// the face shows standard time while the zone keeps daylight saving.
TEST(SyncEngineTest, TheZoneIsReadAtTheClocksOwnTime)
{
    SimulatedClocks world;
    ToJuly2027(world);
    {
        RecordingZone zone;
        SyncEngine engine(milliseconds(3600000), zone.Source(), false);
        EXPECT_EQ(engine.OnTick(Read(world)).plan.text, "09:00:00");
        EXPECT_EQ(engine.StandardTimeNote(), "標準時 (UTC+09:00) で表示中、夏時間は含みません");
        world.Advance(1.0);
        EXPECT_EQ(engine.OnTick(Read(world)).plan.text, "09:00:01");
        EXPECT_EQ(zone.standardAsked, std::vector<std::int64_t>{kJuly2027});
        EXPECT_EQ(zone.wallAsked, std::vector<std::int64_t>{kJuly2027});
        // Summer ends on the zone's own minute: the line goes with it.
        world.StepUtc(static_cast<double>(1819756800 - 30 - world.Now().UnixSeconds()));
        for (int tick = 0; tick < 60; ++tick) {
            engine.OnTick(Read(world));
            EXPECT_EQ(engine.StandardTimeNote().empty(), world.Now().UnixSeconds() >= 1819756800)
                << world.Now().UnixSeconds();
            world.Advance(1.0);
        }
        ToJuly2027(world);
        world.StepUtc(1.0);
    }
    {
        RecordingZone zone;
        SyncEngine engine(milliseconds(3600000), zone.Source(), true);
        EXPECT_EQ(engine.OnTick(Read(world)).plan.text, "10:00:01");
        EXPECT_EQ(DateText(engine.OnTick(Read(world)).plan.second), "2027年07月01日");
        EXPECT_EQ(zone.wallAsked, (std::vector<std::int64_t>{kJuly2027 + 1, kJuly2027 + 1}));
        EXPECT_TRUE(zone.standardAsked.empty());
        EXPECT_EQ(engine.StandardTimeNote(), "");
    }
}

// A tick planned a lead ahead shows the second that begins within the
// lead, fires its alarms, and is due the lead before the next boundary; a
// tick whose lead does not reach the boundary shows the second it is in.
TEST(SyncEngineTest, ATickLedBeforeABoundaryShowsTheSecondThatBeginsThere)
{
    SimulatedClocks world;
    ToJuly2027(world);
    RecordingZone zone;
    SyncEngine engine(milliseconds(3600000), zone.Source(), false);
    EXPECT_EQ(engine.OnTick(Read(world)).plan.text, "09:00:00");
    world.Advance(0.725);  // 25 ms before 09:00:01
    const TickPlan shortOf = engine.OnTick(Read(world), milliseconds(20)).plan;
    EXPECT_EQ(shortOf.text, "09:00:00");
    EXPECT_TRUE(shortOf.fire.Empty());
    // To the nanosecond, as NTP's fractions round.
    EXPECT_NEAR(shortOf.nextTick.count(), 5000000, 2);
    const TickPlan led = engine.OnTick(Read(world), milliseconds(30)).plan;
    EXPECT_EQ(led.text, "09:00:01");
    EXPECT_EQ(led.fire.first, led.second);
    EXPECT_EQ(led.fire.last, led.second);
    EXPECT_NEAR(led.intoSecond.count(), 5000000, 2);
    // Due 30 ms before 09:00:02.
    EXPECT_NEAR(led.nextTick.count(), 995000000, 2);
    world.Advance(1.0);
    EXPECT_EQ(engine.OnTick(Read(world), milliseconds(30)).plan.text, "09:00:02");
}

// A sync asked for while a burst is pending starts none: it is remembered
// and handed back when that burst ends, so that two never run at once.
TEST(SyncEngineTest, ASyncAskedForDuringABurstFollowsItsEnd)
{
    SimulatedClocks world;
    ToJuly2027(world);
    RecordingZone zone;
    SyncEngine engine(milliseconds(3600000), zone.Source(), false);
    const SyncEngine::SyncStart first = engine.RequestSync(0, world.Steady(), false, 8);
    ASSERT_EQ(first.kind, Kind::kStart);
    EXPECT_EQ(first.packets, 8u);
    EXPECT_EQ(engine.RequestSync(0, world.Steady(), true, 8).kind, Kind::kLater);

    world.Advance(0.1);
    const SyncEngine::Progress answered =
        engine.Take(0, {Sample(world, Measurement::Result::kAnswered, 2.5)}, false, Read(world));
    EXPECT_TRUE(answered.newOffset);
    EXPECT_FALSE(answered.ended);
    const SyncEngine::Progress ended = engine.Take(0, {}, true, Read(world));
    EXPECT_TRUE(ended.ended);
    EXPECT_TRUE(ended.syncAgain);
    EXPECT_EQ(ended.next, milliseconds(3600000));

    // The one remembered starts now, with what the bounds leave of a burst.
    const SyncEngine::SyncStart second = engine.RequestSync(0, world.Steady(), false, 8);
    ASSERT_EQ(second.kind, Kind::kStart);
    EXPECT_EQ(second.packets, 7u);
    EXPECT_FALSE(engine.Take(0, {}, true, Read(world)).syncAgain);
}

// The sync line: none yet, then the answer dated at the first tick that
// shows it, then a failure under it, which the next answer clears; a name
// that does not resolve is handed back to be told once.
TEST(SyncEngineTest, TheSyncLinesFollowAnswersAndFailures)
{
    SimulatedClocks world;
    ToJuly2027(world);
    RecordingZone zone;
    SyncEngine engine(milliseconds(3600000), zone.Source(), false);
    engine.OnTick(Read(world));
    EXPECT_EQ(engine.SyncText(), "時刻サーバーからの応答はまだありません");

    const auto sync = [&](const std::vector<Measurement::Result>& results) {
        EXPECT_EQ(engine.RequestSync(0, world.Steady(), false, 8).kind, Kind::kStart);
        for (const Measurement::Result result : results) {
            world.Advance(2.0);
            engine.Take(0, {Sample(world, result, 2.5)}, false, Read(world));
        }
        return engine.Take(0, {}, true, Read(world));
    };
    EXPECT_EQ(sync({Measurement::Result::kAnswered}).next, milliseconds(3600000));
    // Told from the tick that shows it first, on the face's time.
    EXPECT_EQ(engine.SyncText(), "時刻サーバーからの応答はまだありません");
    world.Advance(0.5);
    engine.OnTick(Read(world));
    EXPECT_EQ(engine.SyncText(), "同期 09:00:05 +2.500 秒");

    world.Advance(3600.0);
    const SyncEngine::Progress unresolved =
        sync({Measurement::Result::kNoSuchHost, Measurement::Result::kNoSuchHost});
    EXPECT_TRUE(unresolved.noSuchHostFirst);
    EXPECT_EQ(engine.SyncText(), "同期 09:00:05 +2.500 秒\n同期失敗 10:00:09 サーバー名を解決できず");
    world.Advance(3600.0);
    EXPECT_FALSE(sync({Measurement::Result::kNoSuchHost}).noSuchHostFirst);

    world.Advance(3600.0);
    sync({Measurement::Result::kAnswered});
    engine.OnTick(Read(world));
    EXPECT_EQ(engine.SyncText(), "同期 12:00:13 +2.500 秒");
}

struct Reply {
    double offset;
    double delay;
};

// Several servers: each sync of each, its samples taken as they come.
struct Servers {
    SimulatedClocks world;
    RecordingZone zone;
    SyncEngine engine;

    explicit Servers(std::vector<std::string> names)
        : engine(milliseconds(3600000), zone.Source(), false, std::move(names))
    {
        ToJuly2027(world);
    }
    // One sync of server with one sample of result, offset and delay.
    SyncEngine::Progress Sync(std::size_t server, Measurement::Result result, double offset = 0.0,
                              double delay = 0.010, std::uint32_t kiss = 0)
    {
        EXPECT_EQ(engine.RequestSync(server, world.Steady(), false, 8).kind, Kind::kStart);
        world.Advance(0.05);
        SyncSample sample = Sample(world, result, offset);
        sample.measured.delay = delay;
        sample.measured.kissCode = kiss;
        engine.Take(server, {sample}, false, Read(world));
        return engine.Take(server, {}, true, Read(world));
    }
    // One sync of every server at once, each answering as given (none:
    // silence), its samples taken in turn and then its end.
    void Round(const std::vector<std::optional<Reply>>& replies)
    {
        for (std::size_t server = 0; server < replies.size(); ++server) {
            EXPECT_EQ(engine.RequestSync(server, world.Steady(), false, 8).kind, Kind::kStart);
        }
        world.Advance(0.05);
        for (std::size_t server = 0; server < replies.size(); ++server) {
            SyncSample sample = Sample(world, replies[server] ? Measurement::Result::kAnswered
                                                              : Measurement::Result::kNoAnswer);
            if (replies[server]) {
                sample.measured.offset = replies[server]->offset;
                sample.measured.delay = replies[server]->delay;
            }
            engine.Take(server, {sample}, false, Read(world));
        }
        for (std::size_t server = 0; server < replies.size(); ++server) {
            engine.Take(server, {}, true, Read(world));
        }
    }
    // A first round in which the three agree, a with the least delay, and
    // the tick after: a is shown.
    void AgreeingRound()
    {
        Round({Reply{2.500, 0.002}, Reply{2.501, 0.010}, Reply{2.502, 0.010}});
        engine.OnTick(Read(world));
    }
    double Shown() const { return engine.Offset(world.Now()); }
};

// Three servers, the first to answer false by a second and with the least
// delay: until all three are heard none is chosen, then of the two that
// agree the one with the lesser error carries the face, and the tip names
// the third.
TEST(SyncEngineTest, TheMajorityCarriesTheFaceAndAFalsetickerIsNamed)
{
    Servers servers({"a.example", "b.example", "c.example"});
    servers.Sync(0, Measurement::Result::kAnswered, 3.5, 0.001);
    EXPECT_EQ(servers.engine.Chosen(), std::nullopt);
    servers.Sync(1, Measurement::Result::kAnswered, 2.5, 0.002);
    EXPECT_EQ(servers.engine.Chosen(), std::nullopt);
    servers.Sync(2, Measurement::Result::kAnswered, 2.502, 0.010);
    EXPECT_EQ(servers.engine.Chosen(), 1u);
    EXPECT_NEAR(servers.Shown(), 2.5, 1e-9);
    servers.world.Advance(0.5);
    EXPECT_EQ(servers.engine.OnTick(Read(servers.world)).plan.text, "09:00:03");
    EXPECT_EQ(servers.engine.SyncText(),
              "同期 09:00:03 +2.500 秒\n時刻サーバー a.example の時刻は他と一致しません");
}

// Two that disagree: no majority, and the face keeps what it had; a server
// that stops answering is left out, and the others carry the face.
TEST(SyncEngineTest, WithoutAMajorityTheOffsetStaysAndASilentServerIsLeftOut)
{
    Servers servers({"a.example", "b.example", "c.example"});
    servers.AgreeingRound();
    EXPECT_EQ(servers.engine.Chosen(), 0u);

    // a silent, b and c a second apart: no majority of the two, and the
    // face keeps a's 2.5.
    servers.world.Advance(3600.0);
    servers.Round({std::nullopt, Reply{2.501, 0.010}, Reply{3.5, 0.010}});
    EXPECT_TRUE(servers.engine.Held());
    EXPECT_NEAR(servers.Shown(), 2.5, 1e-9);
    servers.engine.OnTick(Read(servers.world));
    EXPECT_NE(servers.engine.SyncText().find("\n時刻サーバーの時刻が一致しません: 表示中のずれを保ちます"),
              std::string::npos)
        << servers.engine.SyncText();
    EXPECT_NE(servers.engine.SyncText().find(" 応答なし (a.example)"), std::string::npos)
        << servers.engine.SyncText();
    // What the face holds moves with a step of the system clock.
    servers.world.Advance(1.0);
    servers.world.StepUtc(10.0);
    EXPECT_TRUE(servers.engine.OnTick(Read(servers.world)).seen.stepped);
    EXPECT_NEAR(servers.Shown(), 2.5 - 10.0, 1e-6);

    // c back with b: a is still left out, b and c carry the face.
    servers.Round({std::nullopt, Reply{2.5012 - 10.0, 0.010}, Reply{2.5015 - 10.0, 0.012}});
    EXPECT_FALSE(servers.engine.Held());
    EXPECT_EQ(servers.engine.Chosen(), 1u);
    EXPECT_NEAR(servers.Shown(), 2.5012 - 10.0, 1e-6);
}

// Before a drift is fitted, an answer of an hour ago may be off by any
// drift up to 500 ppm, 1.8 s: a server's answer alone, out of step with the
// others' syncs, is not weighed against theirs, and the face holds. The tip
// says the answers are too few, not that the servers disagree.
TEST(SyncEngineTest, AFreshAnswerAloneIsNotWeighedAgainstOldOnes)
{
    Servers servers({"a.example", "b.example", "c.example"});
    servers.AgreeingRound();
    ASSERT_EQ(servers.engine.Chosen(), 0u);
    servers.world.Advance(3600.0);
    servers.Sync(2, Measurement::Result::kAnswered, 3.5);
    EXPECT_EQ(servers.engine.Chosen(), 0u);
    EXPECT_TRUE(servers.engine.Held());
    EXPECT_NEAR(servers.Shown(), 2.5, 1e-9);
    EXPECT_EQ(servers.engine.Choice().verdict, SourceChoice::Verdict::kTooFew);
    servers.engine.OnTick(Read(servers.world));
    EXPECT_NE(servers.engine.SyncText().find("\n時刻サーバーの新しい応答が足りません: 表示中のずれを保ちます"),
              std::string::npos)
        << servers.engine.SyncText();
    EXPECT_EQ(servers.engine.SyncText().find("一致しません"), std::string::npos)
        << servers.engine.SyncText();
}

// Exactly two servers: when the face's source answers a second off what
// the other said 10 s before, neither is a majority. The face holds 2.5
// and the tip says the servers disagree; once both agree again, the next
// tick's line gives the new offset of the same source.
TEST(SyncEngineTest, TwoServersThatSplitHoldTheFaceUntilTheyAgree)
{
    Servers servers({"a.example", "b.example"});
    servers.Round({Reply{2.500, 0.002}, Reply{2.501, 0.010}});
    servers.engine.OnTick(Read(servers.world));
    ASSERT_EQ(servers.engine.Chosen(), 0u);
    servers.world.Advance(10.0);
    servers.Sync(0, Measurement::Result::kAnswered, 3.5, 0.002);
    EXPECT_TRUE(servers.engine.Held());
    EXPECT_EQ(servers.engine.Choice().verdict, SourceChoice::Verdict::kSplit);
    EXPECT_NEAR(servers.Shown(), 2.5, 1e-9);
    servers.world.Advance(0.5);
    servers.engine.OnTick(Read(servers.world));
    EXPECT_NE(servers.engine.SyncText().find("\n時刻サーバーの時刻が一致しません: 表示中のずれを保ちます"),
              std::string::npos)
        << servers.engine.SyncText();

    servers.world.Advance(10.0);
    servers.Round({Reply{2.5102, 0.002}, Reply{2.5105, 0.010}});
    EXPECT_FALSE(servers.engine.Held());
    EXPECT_EQ(servers.engine.Chosen(), 0u);
    EXPECT_NEAR(servers.Shown(), 2.5102, 1e-9);
    servers.world.Advance(0.5);
    servers.engine.OnTick(Read(servers.world));
    EXPECT_EQ(servers.engine.SyncText(), "同期 09:00:23 +2.510 秒");
}

// The face's source turns false while the others' syncs of the round have
// not answered yet: its answer waits, the face keeps 2.5, and once they
// answer the majority decides. A true answer of it that the others' recent
// answers already vouch for counts at once.
TEST(SyncEngineTest, AnAnswerOfTheFacesSourceWaitsForTheOthersToVetIt)
{
    for (const bool turnsFalse : {true, false}) {
        SCOPED_TRACE(turnsFalse ? "false" : "true");
        Servers servers({"a.example", "b.example", "c.example"});
        servers.AgreeingRound();
        ASSERT_EQ(servers.engine.Chosen(), 0u);
        servers.world.Advance(30.0);
        for (std::size_t server = 0; server < 3; ++server) {
            ASSERT_EQ(servers.engine.RequestSync(server, servers.world.Steady(), false, 8).kind,
                      Kind::kStart);
        }
        servers.world.Advance(0.05);
        SyncSample first = Sample(servers.world, Measurement::Result::kAnswered,
                                  turnsFalse ? 3.0 : 2.5003);
        first.measured.delay = 0.001;
        EXPECT_EQ(servers.engine.Take(0, {first}, false, Read(servers.world)).faceFollows,
                  !turnsFalse);
        EXPECT_EQ(servers.engine.Held(), turnsFalse);
        EXPECT_NEAR(servers.Shown(), turnsFalse ? 2.5 : 2.5003, 1e-9);
        for (std::size_t server = 1; server < 3; ++server) {
            servers.engine.Take(server, {Sample(servers.world, Measurement::Result::kAnswered, 2.5002)},
                                false, Read(servers.world));
        }
        for (std::size_t server = 0; server < 3; ++server) {
            servers.engine.Take(server, {}, true, Read(servers.world));
        }
        EXPECT_FALSE(servers.engine.Held());
        EXPECT_EQ(servers.engine.Chosen(), turnsFalse ? 1u : 0u);
        EXPECT_NEAR(servers.Shown(), turnsFalse ? 2.5002 : 2.5003, 1e-9);
        EXPECT_EQ(servers.engine.Choice().falsetickers,
                  turnsFalse ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
    }
}

// A step that one server's answer shows first moves every server's
// answers onto the new scale before they are weighed: no split.
TEST(SyncEngineTest, AStepSeenInOneAnswerMovesEveryServer)
{
    Servers servers({"a.example", "b.example", "c.example"});
    servers.AgreeingRound();
    servers.world.Advance(600.0);
    servers.engine.OnTick(Read(servers.world));
    servers.world.Advance(0.5);
    for (std::size_t server = 0; server < 2; ++server) {
        ASSERT_EQ(servers.engine.RequestSync(server, servers.world.Steady(), false, 8).kind,
                  Kind::kStart);
    }
    servers.world.StepUtc(30.0);
    servers.world.Advance(0.05);
    for (std::size_t server = 0; server < 2; ++server) {
        servers.engine.Take(server, {Sample(servers.world, Measurement::Result::kAnswered, 2.5 - 30.0)},
                            true, Read(servers.world));
    }
    EXPECT_EQ(servers.engine.Choice().verdict, SourceChoice::Verdict::kMajority);
    EXPECT_FALSE(servers.engine.Held());
    EXPECT_NEAR(servers.Shown(), 2.5 - 30.0, 0.001);
}

// A server's kiss is its own: DENY stops asking that one, RATE doubles
// that one's period; the others are asked as before.
TEST(SyncEngineTest, AKissStopsOrSlowsOnlyItsServer)
{
    Servers servers({"a.example", "b.example", "c.example"});
    servers.Sync(0, Measurement::Result::kAnswered, 2.5);
    EXPECT_EQ(servers.Sync(1, Measurement::Result::kKissOfDeath, 0.0, 0.0, kKissDeny).next,
              milliseconds(3600000));
    EXPECT_EQ(servers.Sync(2, Measurement::Result::kKissOfDeath, 0.0, 0.0, kKissRate).next,
              milliseconds(7200000));
    EXPECT_EQ(servers.engine.RequestSync(1, servers.world.Steady(), false, 8).kind, Kind::kNever);
    EXPECT_EQ(servers.Sync(0, Measurement::Result::kAnswered, 2.5).next, milliseconds(3600000));
    EXPECT_EQ(servers.Sync(2, Measurement::Result::kAnswered, 2.5).next, milliseconds(7200000));
    servers.engine.OnTick(Read(servers.world));
    EXPECT_NE(servers.engine.SyncText().find("(DENY): 再起動まで問い合わせません (b.example)"),
              std::string::npos)
        << servers.engine.SyncText();
    EXPECT_NEAR(servers.Shown(), 2.5, 1e-9);
}

// How many queries a burst asks: up to its plan's, never passing its
// requests; none after a query that could send nothing (no route: the
// source is unreachable, and seven more would fare no better), nor after
// a kiss that stops or slows.
TEST(BurstQueriesTest, ABurstAsksUntilItsBoundOrAnEnd)
{
    const auto outcome = [](Measurement::Result result, unsigned packets, std::uint32_t kiss = 0) {
        Measurement measured;
        measured.result = result;
        measured.packets = packets;
        measured.kissCode = kiss;
        return measured;
    };
    const struct {
        const char* what;
        unsigned packets;  // the plan's
        Measurement each;
        unsigned asked;
    } rows[] = {
        {"silence", 8, outcome(Measurement::Result::kNoAnswer, 1), 8},
        {"unreachable", 8, outcome(Measurement::Result::kNoAnswer, 0), 1},
        {"a name on two addresses", 8, outcome(Measurement::Result::kAnswered, 2), 4},
        {"what the bounds leave", 3, outcome(Measurement::Result::kAnswered, 1), 3},
        {"DENY", 8, outcome(Measurement::Result::kKissOfDeath, 1, kKissDeny), 1},
        {"RATE", 8, outcome(Measurement::Result::kKissOfDeath, 1, kKissRate), 1},
        {"starting (INIT)", 8, outcome(Measurement::Result::kUnsynchronized, 1), 8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        BurstPlan plan;
        plan.packets = row.packets;
        BurstQueries queries(plan);
        unsigned asked = 0;
        for (; queries.MayAsk() && asked < 100; ++asked) {
            queries.Asked(row.each);
        }
        EXPECT_EQ(asked, row.asked);
    }
}

// A lone NTS source's failure line names it, as NTS's failures give no time
// and say which source cannot authenticate.
TEST(SyncEngineTest, ALoneNtsSourcesFailureNamesIt)
{
    SimulatedClocks world;
    ToJuly2027(world);
    RecordingZone zone;
    SyncEngine engine(milliseconds(3600000), zone.Source(), false, {"nts:time.example"});
    engine.OnTick(Read(world));
    ASSERT_EQ(engine.RequestSync(0, world.Steady(), false, 8).kind, Kind::kStart);
    world.Advance(1.0);
    engine.Take(0, {Sample(world, Measurement::Result::kNtsUntrusted)}, true, Read(world));
    EXPECT_EQ(engine.SyncText(), "時刻サーバーからの応答はまだありません\n"
                                 "同期失敗 09:00:01 NTS の証明書を信頼できず (nts:time.example)");
}

}  // namespace
