// The rules of the shown time, from readings and answers alone: which
// answer of a burst counts, what a kiss-o'-death does, steps and suspends of
// the system clock, the drift between answers and the retries after a
// resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "clock/sync/TimeKeeper.h"
#include "tests/support/RequestSpans.h"
#include "tests/support/SimulatedClocks.h"
#include "time/SntpPacket.h"

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kHour{3600000};

ClockReadings Read(const SimulatedClocks& world)
{
    return ClockReadings{world.Now(), world.Steady()};
}

SyncSample Answer(const SimulatedClocks& world, double offset, double delay)
{
    Measurement measured;
    measured.result = Measurement::Result::kAnswered;
    measured.offset = offset;
    measured.delay = delay;
    measured.packets = 1;
    return SyncSample{measured, Read(world), std::nullopt};
}

SyncSample Failed(const SimulatedClocks& world, Measurement::Result result, std::uint32_t kiss = 0)
{
    Measurement measured;
    measured.result = result;
    measured.kissCode = kiss;
    measured.packets = 1;
    return SyncSample{measured, Read(world), std::nullopt};
}

// One sync: each sample taken as it comes, 2 s apart; the delay to the next.
milliseconds Sync(TimeKeeper& keeper, SimulatedClocks& world, const std::vector<SyncSample>& samples)
{
    keeper.BeginSync();
    for (const SyncSample& sample : samples) {
        keeper.Take(sample, Read(world));
        world.Advance(2.0);
    }
    return keeper.EndSync();
}

// Eight answers of a running sync, all at one instant: a minute's worth of
// requests.
void TakeEightAtOnce(TimeKeeper& keeper, const SimulatedClocks& world)
{
    for (int query = 0; query < 8; ++query) {
        keeper.Take(Answer(world, 0.25, 0.010), Read(world));
    }
}

// A first tick, a sync answering 2.5 s with 10 ms, and the tick after.
void AnsweredAndTicked(TimeKeeper& keeper, SimulatedClocks& world)
{
    keeper.Observe(Read(world));
    Sync(keeper, world, {Answer(world, 2.5, 0.010)});
    keeper.Observe(Read(world));
}

TEST(TimeKeeperTest, TheBurstsAnswerWithTheLeastDelayCounts)
{
    struct Row {
        const char* name;
        // offset, delay; a negative delay is a query without an answer
        std::vector<std::pair<double, double>> samples;
        bool answered;
        double offset;
    };
    const Row rows[] = {
        {"least delay", {{0.258, 0.020}, {0.251, 0.005}, {0.262, 0.030}, {0.249, 0.006}}, true,
         0.251},
        {"least delay last", {{0.258, 0.020}, {0.256, 0.019}, {0.250, 0.004}}, true, 0.250},
        {"of equal delays the earlier", {{0.300, 0.005}, {0.301, 0.005}}, true, 0.300},
        {"a partial burst", {{0, -1}, {0.5, 0.010}, {0, -1}}, true, 0.5},
        {"no answer at all", {{0, -1}, {0, -1}}, false, 0.0},
        {"one answer among silence", {{0, -1}, {0, -1}, {0, -1}, {-1.5, 0.300}}, true, -1.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SimulatedClocks world;
        TimeKeeper keeper(kHour);
        std::vector<SyncSample> samples;
        for (const auto& [offset, delay] : row.samples) {
            samples.push_back(delay < 0 ? Failed(world, Measurement::Result::kNoAnswer)
                                        : Answer(world, offset, delay));
        }
        EXPECT_EQ(Sync(keeper, world, samples), row.answered ? kHour : milliseconds(2000));
        EXPECT_EQ(keeper.Answered(), row.answered);
        EXPECT_DOUBLE_EQ(keeper.Offset(world.Now()), row.offset);
        EXPECT_EQ(keeper.LastFailure(),
                  row.answered ? SyncFailure::kNone : SyncFailure::kNoAnswer);
    }
}

// The least delay counts among answers that agree: each answer's offset is
// within half its round trip of the truth, so two further apart than that
// cannot both be right. One that the rest contradict is dropped; a tail
// that agrees with itself and not with what came before is a server that
// stepped, and counts; two that disagree leave the first shown.
TEST(TimeKeeperTest, ABurstsAnswersMustAgree)
{
    const struct {
        const char* what;
        std::vector<std::pair<double, double>> samples;  // offset, delay
        double offset;
    } rows[] = {
        {"a false reply of the least delay",
         {{0.50, 0.030}, {1.50, 0.005}, {0.51, 0.028}, {0.49, 0.031}, {0.50, 0.029}, {0.50, 0.030},
          {0.51, 0.027}, {0.50, 0.030}},
         0.51},
        {"the first false",
         {{1.50, 0.005}, {0.50, 0.030}, {0.51, 0.028}, {0.50, 0.026}}, 0.50},
        {"the server stepped after the least delay",
         {{0.50, 0.030}, {0.50, 0.028}, {0.50, 0.024}, {0.50, 0.030}, {0.50, 0.029},
          {0.60, 0.030}, {0.60, 0.031}},
         0.60},
        {"one late answer apart is not a step",
         {{0.50, 0.030}, {0.50, 0.024}, {0.50, 0.030}, {0.60, 0.030}}, 0.50},
        {"two that disagree, of equal delay", {{0.30, 0.005}, {0.25, 0.005}}, 0.30},
        {"two that disagree, the later faster", {{0.30, 0.020}, {0.25, 0.004}}, 0.30},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SimulatedClocks world;
        TimeKeeper keeper(kHour);
        std::vector<SyncSample> samples;
        for (const auto& [offset, delay] : row.samples) {
            samples.push_back(Answer(world, offset, delay));
        }
        Sync(keeper, world, samples);
        EXPECT_DOUBLE_EQ(keeper.Offset(world.Now()), row.offset);
    }
}

TEST(TimeKeeperTest, AFailedSyncKeepsTheOffsetAndTellsWhy)
{
    SimulatedClocks world;
    TimeKeeper keeper(kHour);
    Sync(keeper, world, {Answer(world, 2.37, 0.010)});
    world.Advance(3600);
    Sync(keeper, world, {Failed(world, Measurement::Result::kNoAnswer),
                         Failed(world, Measurement::Result::kRefused)});
    EXPECT_EQ(keeper.LastFailure(), SyncFailure::kRefused);
    EXPECT_DOUBLE_EQ(keeper.Offset(world.Now()), 2.37);
    world.Advance(3600);
    Sync(keeper, world, {Failed(world, Measurement::Result::kNoAnswer)});
    EXPECT_EQ(keeper.LastFailure(), SyncFailure::kNoAnswer);
    EXPECT_DOUBLE_EQ(keeper.Offset(world.Now()), 2.37);
}

TEST(TimeKeeperTest, ASlowAnswerNeverReplacesABetterOneAContradictingOneDoes)
{
    SimulatedClocks world;
    TimeKeeper keeper(kHour);
    Sync(keeper, world, {Answer(world, 1.000, 0.028), Answer(world, 1.001, 0.026)});
    world.Advance(3600);
    // 522 ms round trip, 250 ms off: within what its delay allows, so the
    // hour-old answer may as well be right, and it is better.
    Sync(keeper, world, {Answer(world, 1.250, 0.522)});
    EXPECT_DOUBLE_EQ(keeper.Offset(world.Now()), 1.001);
    world.Advance(3600);
    // As slow, but 4 s away from it: one of them is wrong, and it is the old one.
    Sync(keeper, world, {Answer(world, 5.000, 0.522)});
    EXPECT_DOUBLE_EQ(keeper.Offset(world.Now()), 5.000);
    world.Advance(3600);
    // A fresh answer of the usual delay replaces an hour-old one.
    Sync(keeper, world, {Answer(world, 5.002, 0.030)});
    EXPECT_DOUBLE_EQ(keeper.Offset(world.Now()), 5.002);
}

// DENY, RSTR and RATE end the burst; any other code (INIT: the server is
// starting) is a failed query, and its sync is asked again soon.
TEST(TimeKeeperTest, AKissOfDeathEndsTheBurstAndAStartingServerIsAskedSoon)
{
    struct Row {
        const char* code;
        bool maySync;
        milliseconds period;
        SyncFailure failure;
        bool endsBurst = true;
    };
    const Row rows[] = {
        {"DENY", false, kHour, SyncFailure::kStopped},
        {"RSTR", false, kHour, SyncFailure::kStopped},
        {"RATE", true, 2 * kHour, SyncFailure::kSlowedDown},
        {"INIT", true, milliseconds(2000), SyncFailure::kRefused, false},
        {"XXXX", true, milliseconds(2000), SyncFailure::kRefused, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        char code[5] = {};
        std::copy(row.code, row.code + 4, code);
        SimulatedClocks world;
        TimeKeeper keeper(kHour);
        Sync(keeper, world, {Answer(world, 0.5, 0.010)});
        keeper.BeginSync();
        const TimeKeeper::Verdict verdict = keeper.Take(
            Failed(world, Measurement::Result::kKissOfDeath, KissCode(code)), Read(world));
        EXPECT_EQ(verdict.endBurst, row.endsBurst);
        EXPECT_FALSE(verdict.applied);
        EXPECT_EQ(keeper.EndSync(), row.period);
        EXPECT_EQ(keeper.MaySync(), row.maySync);
        EXPECT_EQ(keeper.LastFailure(), row.failure);
        EXPECT_DOUBLE_EQ(keeper.Offset(world.Now()), 0.5);
        if (!row.maySync) {
            EXPECT_EQ(keeper.StopCode(), KissCode(code));
        }
    }
}

TEST(TimeKeeperTest, EachRateKissDoublesThePeriodUpToADay)
{
    SimulatedClocks world;
    TimeKeeper keeper(kHour);
    std::vector<milliseconds> periods;
    for (int i = 0; i < 6; ++i) {
        periods.push_back(Sync(keeper, world, {Failed(world, Measurement::Result::kKissOfDeath,
                                                      kKissRate)}));
    }
    EXPECT_EQ(periods, (std::vector<milliseconds>{2 * kHour, 4 * kHour, 8 * kHour, 16 * kHour,
                                                  24 * kHour, 24 * kHour}));
}

// After a resume the failed syncs are retried soon, but a server that asked
// for fewer queries is asked after the doubled period even then.
TEST(TimeKeeperTest, ARateKissAfterAResumeIsHeededToo)
{
    SimulatedClocks world;
    TimeKeeper keeper(kHour);
    Sync(keeper, world, {Answer(world, 1.0, 0.010)});
    keeper.Observe(Read(world));
    world.Suspend(600.0);
    ASSERT_TRUE(keeper.Observe(Read(world)).resumed);
    EXPECT_EQ(Sync(keeper, world, {Failed(world, Measurement::Result::kKissOfDeath, kKissRate)}),
              2 * kHour);
}

TEST(TimeKeeperTest, StepsAreToldFromSlewsSuspendsAndLateTicks)
{
    struct Row {
        const char* name;
        double passed;  // all the clocks
        double step;    // UTC alone
        double slept;   // UTC and the clock that counts suspend
        bool stepped;
        bool resumed;
        double uncertain = 0.0;  // of the later reading, its threads preempted
    };
    const Row rows[] = {
        {"a tick", 1.0, 0.0, 0.0, false, false},
        {"set ahead 10 s", 1.0, 10.0, 0.0, true, false},
        {"set back 25 s", 1.0, -25.0, 0.0, true, false},
        {"set ahead 25 ms", 1.0, 0.025, 0.0, true, false},
        {"slewed 0.5 ms in a second", 1.0, 0.0005, 0.0, false, false},
        {"slewed 15 ms in a second", 1.0, 0.015, 0.0, false, false},
        {"a tick 30 s late, slewed 10 ms", 30.0, 0.010, 0.0, false, false},
        {"suspended an hour", 1.0, 0.0, 3600.0, false, true},
        {"suspended, then set back 2 s", 1.0, -2.0, 3600.0, true, true},
        {"suspended half a second", 1.0, 0.0, 0.5, false, false},
        {"set ahead 25 ms, read over 30 ms", 1.0, 0.025, 0.0, false, false, 0.015},
        {"set ahead 40 ms, read over 30 ms", 1.0, 0.040, 0.0, true, false, 0.015},
        {"set back 10 s, read over 60 ms", 1.0, -10.0, 0.0, true, false, 0.030},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SimulatedClocks world;
        TimeKeeper keeper(kHour);
        AnsweredAndTicked(keeper, world);
        const CNtpTime before = keeper.Corrected(world.Now());
        world.Advance(row.passed);
        world.StepUtc(row.step);
        world.Suspend(row.slept);
        ClockReadings later = Read(world);
        later.uncertainty = std::chrono::nanoseconds(static_cast<std::int64_t>(row.uncertain * 1e9));
        const TimeKeeper::Observation seen = keeper.Observe(later);
        EXPECT_EQ(seen.stepped, row.stepped);
        EXPECT_EQ(seen.resumed, row.resumed);
        EXPECT_EQ(seen.syncNow, row.stepped || row.resumed);
        // A step never reaches the face; a slew does, as a suspend's time.
        const double expected = row.passed + row.slept + (row.stepped ? 0.0 : row.step);
        EXPECT_NEAR(keeper.Corrected(world.Now()).Diff(before), expected, 1e-6);
        if (row.stepped) {
            EXPECT_NEAR(seen.step, row.step, 1e-6);
        }
    }
}

// The steady clocks read around UTC: readings close together end the
// tries, and of readings that never are, the closest is kept with its spread.
TEST(TimeKeeperTest, TheClocksAreReadTogether)
{
    const struct {
        const char* what;
        std::vector<double> gaps;  // seconds between the steady readings of each try
        double midpoint;           // of the readings kept, from the start
        double uncertainty;
    } rows[] = {
        {"close at once", {0.0002}, 0.0001, 0.0001},
        {"preempted twice", {0.040, 0.030, 0.0004, 0.5}, 0.0702, 0.0002},
        {"never close", {0.040, 0.030, 0.050, 0.020}, 0.130, 0.010},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SimulatedClocks world;
        const SteadyReadings start = world.Steady();
        std::size_t reading = 0;
        // Each try reads the steady clocks twice: the gap passes between them.
        const auto steady = [&] {
            if (reading % 2 == 1) {
                world.Advance(row.gaps.at(reading / 2));
            }
            ++reading;
            return world.Steady();
        };
        const ClockReadings read = ReadClocksTogether([&world] { return world.Now(); }, steady);
        EXPECT_NEAR(std::chrono::duration<double>(read.steady.sinceBoot - start.sinceBoot).count(),
                    row.midpoint, 1e-6);
        EXPECT_NEAR(std::chrono::duration<double>(read.uncertainty).count(), row.uncertainty, 1e-6);
    }
}

// The system clock slewed by its time service at up to 100 ms/s moves UTC
// at every tick: each move is kept off the face, and only the first asks
// for a sync; a step during the slew asks again.
TEST(TimeKeeperTest, ASlewIsKeptOffTheFaceAndAsksForOneSync)
{
    const struct {
        double rate;  // of UTC beyond the steady clocks, seconds a second
        int syncs;    // asked for over two minutes
        bool followed;  // the face moves with the slew (below the step threshold)
    } rows[] = {
        {0.010, 0, true},
        {0.050, 1, false},
        {0.100, 1, false},
        {-0.080, 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rate);
        SimulatedClocks world;
        TimeKeeper keeper(kHour);
        AnsweredAndTicked(keeper, world);
        const CNtpTime start = keeper.Corrected(world.Now());
        int syncs = 0;
        for (int tick = 1; tick <= 120; ++tick) {
            world.Advance(1.0);
            world.StepUtc(row.rate);
            syncs += keeper.Observe(Read(world)).syncNow ? 1 : 0;
            const double shown = keeper.Corrected(world.Now()).Diff(start);
            EXPECT_NEAR(shown, tick * (1.0 + (row.followed ? row.rate : 0.0)), 1e-6) << tick;
        }
        EXPECT_EQ(syncs, row.syncs);
        // A step in the slew is no slew.
        world.Advance(1.0);
        world.StepUtc(10.0);
        EXPECT_TRUE(keeper.Observe(Read(world)).syncNow);
    }
}

// A sync's answers while the system clock is slewed, or the machine
// sleeps: each counts on the scale of the clock it was measured by, with
// only the part of a move after it, and none measured before a move the
// ticks could not see (a slew's last piece below its floor, a suspend)
// outweighs one measured after.
TEST(TimeKeeperTest, AnswersAroundASlewOrASleepCountOnTheirOwnScale)
{
    const struct {
        const char* what;
        double slewTo;   // slewed from 0 s at rate, on the awake clock
        double rate;
        double sleepAt;  // the machine sleeps 600 s then, UTC drifting; never when 0
        double sleepDrift;
        std::vector<std::pair<double, double>> answers;  // awake time, delay
        double within;  // of the server's time, at the end
    } rows[] = {
        {"taken between ticks, the slew going on", 8.0, 0.066, 0.0, 0.0,
         {{2.4, 0.004}, {5.7, 0.004}}, 1e-4},
        // The rest of its piece, 8 ms, is the clock running.
        {"taken between ticks, then the machine sleeps", 2.7, 0.080, 2.7, 0.0,
         {{2.6, 0.004}}, 0.009},
        {"taken before the slew's last piece, 8 ms", 5.1, 0.080, 0.0, 0.0,
         {{0.5, 0.004}, {2.5, 0.004}, {6.5, 0.008}, {8.5, 0.008}}, 0.001},
        {"taken before a sleep that drifted 0.2 s", 0.0, 0.0, 3.0, -0.2,
         {{1.5, 0.004}, {4.5, 0.008}, {6.5, 0.008}}, 0.001},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SimulatedClocks world;
        TimeKeeper keeper(kHour);
        keeper.Observe(Read(world));
        double awake = 0.0;
        double moved = 0.0;  // UTC beyond the clock the server's time runs by
        const auto runTo = [&](double until) {
            while (awake < until - 1e-9) {
                const double piece = std::min(0.01, until - awake);
                world.Advance(piece);
                const double slewed =
                    std::max(0.0, std::min(awake + piece, row.slewTo) - std::max(awake, 0.0));
                world.StepUtc(row.rate * slewed);
                moved += row.rate * slewed;
                awake += piece;
                if (row.sleepAt > 0.0 && std::fabs(awake - row.sleepAt) < 1e-9) {
                    world.Suspend(600.0);
                    world.StepUtc(row.sleepDrift);
                    moved += row.sleepDrift;
                }
            }
        };
        keeper.BeginSync();
        std::size_t next = 0;
        for (double tick = 1.0; tick <= 12.0; tick += 1.0) {
            for (; next < row.answers.size() && row.answers[next].first < tick; ++next) {
                runTo(row.answers[next].first);
                keeper.Take(Answer(world, 2.5 - moved, row.answers[next].second), Read(world));
            }
            runTo(tick);
            keeper.Observe(Read(world));
        }
        keeper.EndSync();
        EXPECT_NEAR(keeper.Offset(world.Now()), 2.5 - moved, row.within);
    }
}

TEST(TimeKeeperTest, BeforeAnyAnswerTheFaceFollowsTheSystemClock)
{
    SimulatedClocks world;
    TimeKeeper keeper(kHour);
    keeper.Observe(Read(world));
    world.Advance(1.0);
    world.StepUtc(10.0);
    EXPECT_TRUE(keeper.Observe(Read(world)).stepped);
    EXPECT_EQ(keeper.Corrected(world.Now()), world.Now());
}

TEST(TimeKeeperTest, AnAnswerMeasuredBeforeAStepCountsOnTheNewScale)
{
    SimulatedClocks world;
    TimeKeeper keeper(kHour);
    keeper.Observe(Read(world));
    keeper.BeginSync();
    // Measured, then the clock set 10 s ahead and the step seen by a tick,
    // then the answer taken.
    const SyncSample sample = Answer(world, 2.5, 0.010);
    world.Advance(0.5);
    world.StepUtc(10.0);
    keeper.Observe(Read(world));
    keeper.Take(sample, Read(world));
    keeper.EndSync();
    EXPECT_NEAR(keeper.Offset(world.Now()), 2.5 - 10.0, 1e-6);
}

// Wherever the answer falls around a step and the tick that sees it, the
// face shows the server's time once the two are in: the answer is put on
// the new scale once, not again by the tick.
TEST(TimeKeeperTest, AStepIsCountedOnceWhateverTheOrderOfAnswerAndTick)
{
    const struct {
        const char* what;
        bool measuredAfterTheStep;
        bool tickBeforeTheAnswer;
    } rows[] = {
        {"measured after, taken, then the tick", true, false},
        {"measured after, the tick, then taken", true, true},
        {"measured before, taken, then the tick", false, false},
        {"measured before, the tick, then taken", false, true},
    };
    for (const double step : {3600.0, 10.0, -20.0}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.what) + ", step " + std::to_string(step));
            SimulatedClocks world;
            TimeKeeper keeper(kHour);
            AnsweredAndTicked(keeper, world);
            keeper.BeginSync();
            world.Advance(0.5);
            std::optional<SyncSample> sample;
            if (!row.measuredAfterTheStep) {
                sample = Answer(world, 2.5, 0.005);
            }
            world.Advance(0.1);
            world.StepUtc(step);
            if (row.measuredAfterTheStep) {
                sample = Answer(world, 2.5 - step, 0.005);
            }
            world.Advance(0.1);
            if (row.tickBeforeTheAnswer) {
                EXPECT_TRUE(keeper.Observe(Read(world)).stepped);
            }
            keeper.Take(*sample, Read(world));
            keeper.Observe(Read(world));
            keeper.EndSync();
            for (int tick = 0; tick < 2; ++tick) {
                EXPECT_NEAR(keeper.Corrected(world.Now()).Diff(world.Now()), 2.5 - step, 1e-6);
                world.Advance(1.0);
                EXPECT_FALSE(keeper.Observe(Read(world)).stepped);
            }
        }
    }
}

// A query whose exchange spans a step holds part of it in its offset and
// delay: it is dropped, and the face keeps the answer before, moved.
TEST(TimeKeeperTest, AnExchangeAcrossAStepIsDropped)
{
    SimulatedClocks world;
    TimeKeeper keeper(kHour);
    AnsweredAndTicked(keeper, world);
    keeper.BeginSync();
    const ClockReadings sent = Read(world);
    world.Advance(0.02);
    world.StepUtc(3600.0);
    world.Advance(0.02);
    SyncSample spanned = Answer(world, 2.5 - 1800.0, 3600.04);
    spanned.sent = sent;
    EXPECT_FALSE(keeper.Take(spanned, Read(world)).applied);
    // The next query of the burst, wholly after the step, counts.
    world.Advance(2.0);
    SyncSample after = Answer(world, 2.5 - 3600.0, 0.010);
    after.sent = Read(world);
    after.sent->utc = after.sent->utc.Plus(-0.04);
    after.sent->steady.sinceBoot -= std::chrono::milliseconds(40);
    after.sent->steady.awake -= std::chrono::milliseconds(40);
    EXPECT_TRUE(keeper.Take(after, Read(world)).applied);
    keeper.EndSync();
    keeper.Observe(Read(world));
    EXPECT_NEAR(keeper.Corrected(world.Now()).Diff(world.Now()), 2.5 - 3600.0, 1e-6);
    EXPECT_EQ(keeper.LastFailure(), SyncFailure::kNone);
}

// Hourly syncs of a server whose offset from the system clock grows at
// rate; each answer off by up to noise, within what its delay allows.
struct DriftRun {
    SimulatedClocks world;
    TimeKeeper keeper{kHour};
    double trueOffset = 0.75;

    void Hours(int hours, double rate, double noise)
    {
        for (int hour = 0; hour < hours; ++hour) {
            // Alternating signs and sizes: the worst a fit can meet.
            const double error = noise * ((hour % 3) - 1.0);
            const double delay = 0.028 + 2.0 * std::fabs(error);
            Sync(keeper, world, {Answer(world, trueOffset + error, delay)});
            world.Advance(3600.0 - 2.0);
            trueOffset += rate * 3600.0;
        }
    }
    double Error() const { return keeper.Offset(world.Now()) - trueOffset; }
};

TEST(TimeKeeperTest, TheDriftIsFollowedBetweenAnswers)
{
    DriftRun run;
    run.Hours(1, 50e-6, 0.0);
    // One answer: no rate yet, the whole hour's drift.
    EXPECT_NEAR(run.Error(), -0.180, 0.001);
    run.Hours(1, 50e-6, 0.0);
    EXPECT_NEAR(run.keeper.Rate(), 50e-6, 0.1e-6);
    EXPECT_LT(std::fabs(run.Error()), 0.001);
    run.Hours(6, 50e-6, 0.0003);
    EXPECT_LT(std::fabs(run.Error()), 0.001);
}

// Every drift the clock promises to follow, both ways, is fitted within two
// hourly answers; one that grows past it is followed no faster than kMaxRate.
TEST(TimeKeeperTest, TheFitFollowsEveryDriftUpTo500ppm)
{
    for (const double rate : {0.0, 50e-6, -50e-6, 150e-6, -150e-6, 450e-6, -450e-6}) {
        SCOPED_TRACE(rate * 1e6);
        DriftRun run;
        run.Hours(3, rate, 0.0002);
        EXPECT_NEAR(run.keeper.Rate(), rate, 1e-6);
        EXPECT_LT(std::fabs(run.Error()), 0.001);
    }
    for (const double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        DriftRun run;
        // Rising 20 ppm an hour, from 400 ppm to 800 ppm: the rate goes as
        // far as the bound and never past it.
        double largest = 0.0;
        for (int hour = 0; hour <= 20; ++hour) {
            run.Hours(1, sign * (400e-6 + 20e-6 * hour), 0.0);
            largest = std::max(largest, sign * run.keeper.Rate());
        }
        EXPECT_EQ(largest, timekeeping::kMaxRate);
    }
}

// Once a rate is fitted, a server whose time moved leaves its line: that
// is no drift, and the fit starts again rather than bend towards it.
TEST(TimeKeeperTest, AServerThatMovesIsNotTakenForADrift)
{
    DriftRun run;
    run.Hours(4, 50e-6, 0.0002);
    ASSERT_NEAR(run.keeper.Rate(), 50e-6, 1e-6);
    run.trueOffset += 0.5;  // an hour's 500 ppm would explain it; the line does not
    run.Hours(1, 50e-6, 0.0);
    EXPECT_EQ(run.keeper.Rate(), 0.0);
    run.Hours(2, 50e-6, 0.0);
    EXPECT_NEAR(run.keeper.Rate(), 50e-6, 1e-6);
    EXPECT_LT(std::fabs(run.Error()), 0.001);
}

TEST(TimeKeeperTest, NoiseAloneGivesNoRate)
{
    DriftRun run;
    run.Hours(8, 0.0, 0.0005);
    EXPECT_LT(std::fabs(run.keeper.Rate() * 3600.0), 0.0001);
}

// A rate counts only where the answers show it beyond their errors: three
// standard errors of the slope, each answer's error including a share of
// how much the path's delays vary, and over at least half an hour.
TEST(TimeKeeperTest, ARateCountsOnlyBeyondTheAnswersErrors)
{
    {
        // Two exact answers of equal delay an hour apart, 0.3 ms apart:
        // 0.083 ppm is within three standard errors (0.12 ppm).
        SimulatedClocks world;
        TimeKeeper keeper(kHour);
        Sync(keeper, world, {Answer(world, 0.7500, 0.010)});
        world.Advance(3600.0);
        Sync(keeper, world, {Answer(world, 0.7503, 0.010)});
        EXPECT_EQ(keeper.Rate(), 0.0);
    }
    {
        // Bursts over a path whose delays vary by 20 ms, the best answer of
        // each off by -0.4, 0 and +0.4 ms: well within what that variation
        // allows, so no rate; by the stamps' error alone it would be one.
        SimulatedClocks world;
        TimeKeeper keeper(kHour);
        for (const double error : {-0.0004, 0.0, 0.0004}) {
            Sync(keeper, world, {Answer(world, 0.75 + error, 0.010), Answer(world, 0.75, 0.030),
                                 Answer(world, 0.75, 0.050)});
            world.Advance(3600.0 - 6.0);
        }
        EXPECT_EQ(keeper.Rate(), 0.0);
    }
    {
        // Exact answers of a 50 ppm drift: 20 minutes apart give no rate, a
        // span of 40 minutes does.
        SimulatedClocks world;
        TimeKeeper keeper(kHour);
        double offset = 0.75;
        std::vector<double> rates;
        for (int sync = 0; sync < 3; ++sync) {
            Sync(keeper, world, {Answer(world, offset, 0.010)});
            rates.push_back(keeper.Rate());
            world.Advance(1200.0 - 2.0);
            offset += 50e-6 * 1200.0;
        }
        EXPECT_EQ(rates[1], 0.0);
        EXPECT_NEAR(rates[2], 50e-6, 0.1e-6);
    }
}

TEST(TimeKeeperTest, ARateThatChangesIsFollowedAndAStepKeepsIt)
{
    DriftRun run;
    run.Hours(4, 50e-6, 0.0002);
    EXPECT_NEAR(run.keeper.Rate(), 50e-6, 1e-6);
    run.Hours(8, -20e-6, 0.0002);
    EXPECT_NEAR(run.keeper.Rate(), -20e-6, 1e-6);
    run.keeper.Observe(Read(run.world));
    run.world.Advance(1.0);
    run.world.StepUtc(-30.0);
    const double before = run.keeper.Offset(run.world.Now().Plus(30.0));
    EXPECT_TRUE(run.keeper.Observe(Read(run.world)).stepped);
    // The oscillator is the same: the rate stays, and the answers it was
    // fitted to moved with the step, so the next hours keep it.
    EXPECT_NEAR(run.keeper.Rate(), -20e-6, 1e-6);
    EXPECT_NEAR(run.keeper.Offset(run.world.Now()), before + 30.0, 1e-6);
    run.trueOffset += 30.0;
    run.Hours(2, -20e-6, 0.0002);
    EXPECT_NEAR(run.keeper.Rate(), -20e-6, 1e-6);
    EXPECT_LT(std::fabs(run.Error()), 0.001);
}

TEST(TimeKeeperTest, AResumeKeepsTheRateButNotTheOffset)
{
    DriftRun run;
    run.Hours(3, 50e-6, 0.0);
    run.keeper.Observe(Read(run.world));
    run.world.Suspend(1800.0);
    EXPECT_TRUE(run.keeper.Observe(Read(run.world)).resumed);
    // The system clock came back 0.8 s off: no drift explains that.
    run.trueOffset += 0.8;
    run.Hours(1, 50e-6, 0.0);
    EXPECT_NEAR(run.keeper.Rate(), 50e-6, 0.1e-6);
    EXPECT_LT(std::fabs(run.Error()), 0.001);
}

TEST(TimeKeeperTest, TheFitTakesEveryAnswerOfABurstAndTheSlopesBeforeASuspend)
{
    // Each hour three answers of one delay, off by +0.3, -0.3 and 0 ms: the
    // first, which the face follows, alone would give a slope 0.17 ppm off.
    DriftRun run;
    for (int hour = 0; hour < 2; ++hour) {
        const double sign = hour == 0 ? 1.0 : -1.0;
        Sync(run.keeper, run.world,
             {Answer(run.world, run.trueOffset + sign * 0.0003, 0.028),
              Answer(run.world, run.trueOffset + 2.0 * 50e-6 - sign * 0.0003, 0.028),
              Answer(run.world, run.trueOffset + 4.0 * 50e-6, 0.028)});
        run.world.Advance(3600.0 - 6.0);
        run.trueOffset += 50e-6 * 3600.0;
    }
    EXPECT_NEAR(run.keeper.Rate(), 50e-6, 0.01e-6);
    // Hours of exact answers, a suspend, and two answers 0.6 ms apart in
    // error: the slopes of before the suspend still count.
    run.Hours(3, 50e-6, 0.0);
    run.keeper.Observe(Read(run.world));
    run.world.Suspend(1800.0);
    EXPECT_TRUE(run.keeper.Observe(Read(run.world)).resumed);
    run.trueOffset += 0.8;
    for (const double error : {0.0003, -0.0003}) {
        Sync(run.keeper, run.world, {Answer(run.world, run.trueOffset + error, 0.028)});
        run.world.Advance(3600.0 - 2.0);
        run.trueOffset += 50e-6 * 3600.0;
    }
    EXPECT_NEAR(run.keeper.Rate(), 50e-6, 0.05e-6);
}

// A failed sync is asked again after 2, 4, 8 ... s up to the period,
// whatever failed: silence, a name not found, a server not synchronised
// yet (LI 3, stratum 16, kiss INIT), a failed NTS key exchange; the period
// once it answers, and the spacings start over at the next failure.
TEST(TimeKeeperTest, AFailedSyncIsRetriedSoonerThenAtThePeriod)
{
    for (const Measurement::Result failed :
         {Measurement::Result::kUnsynchronized, Measurement::Result::kNoAnswer,
          Measurement::Result::kNoSuchHost, Measurement::Result::kNtsKeyExchange}) {
        SCOPED_TRACE(static_cast<int>(failed));
        SimulatedClocks world;
        TimeKeeper keeper(milliseconds(20000));
        std::vector<milliseconds> delays;
        for (int sync = 0; sync < 5; ++sync) {
            delays.push_back(Sync(keeper, world, {Failed(world, failed)}));
            EXPECT_NE(keeper.LastFailure(), SyncFailure::kNone);
        }
        delays.push_back(Sync(keeper, world, {Answer(world, 0.5, 0.010)}));
        delays.push_back(Sync(keeper, world, {Failed(world, Measurement::Result::kNoAnswer)}));
        EXPECT_EQ(delays, (std::vector<milliseconds>{milliseconds(2000), milliseconds(4000),
                                                     milliseconds(8000), milliseconds(16000),
                                                     milliseconds(20000), milliseconds(20000),
                                                     milliseconds(2000)}));
    }
}

// However often syncs are asked for (steps, slews, resumes, failures all
// ask), a caller that sends no more than AllowedRequests says sends no
// server more than 8 requests in any minute, nor 32 in any hour; and after
// the wait it is told, it may send again.
TEST(TimeKeeperTest, RequestsStayWithinTheBoundsHoweverOftenSyncsAreAsked)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        SimulatedClocks world;
        TimeKeeper keeper(kHour);
        std::vector<double> sent;  // seconds from the start
        double now = 0.0;
        const auto advance = [&world, &now](double seconds) {
            world.Advance(seconds);
            now += seconds;
        };
        for (int asked = 0; asked < 300; ++asked) {
            advance(std::uniform_real_distribution<double>(0.0, 20.0)(random));
            TimeKeeper::RequestAllowance allowed = keeper.AllowedRequests(world.Steady());
            if (allowed.requests == 0) {
                ASSERT_GT(allowed.wait.count(), 0);
                advance(std::chrono::duration<double>(allowed.wait).count());
                allowed = keeper.AllowedRequests(world.Steady());
                ASSERT_GT(allowed.requests, 0u);
            }
            keeper.BeginSync();
            // Queries 2 s apart, to a name of one or two addresses.
            for (unsigned left = allowed.requests; left > 0;) {
                const unsigned packets = std::min<unsigned>(left, 1 + random() % 2);
                sent.insert(sent.end(), packets, now);
                advance(0.05);
                SyncSample sample = random() % 2 ? Answer(world, 0.25, 0.010)
                                                 : Failed(world, Measurement::Result::kNoAnswer);
                sample.measured.packets = packets;
                keeper.Take(sample, Read(world));
                left -= packets;
                advance(1.95);
            }
            keeper.EndSync();
        }
        ASSERT_GT(sent.size(), 300u);
        const FullestSpan minute = FullestSpanOf(sent, 60.0);
        const FullestSpan hour = FullestSpanOf(sent, 3600.0);
        EXPECT_LE(minute.requests, 8) << "from " << minute.from << " s";
        EXPECT_LE(hour.requests, 32) << "from " << hour.from << " s";
    }
}

// The boot-time clock may run 500 ppm fast: a minute as the server counts
// it lasts up to 60.03 s on it, and the eight requests of one hold until then.
TEST(TimeKeeperTest, TheRequestWindowsAreStretchedByTheFastestDrift)
{
    SimulatedClocks world;
    TimeKeeper keeper(kHour);
    keeper.BeginSync();
    TakeEightAtOnce(keeper, world);
    keeper.EndSync();
    const struct {
        double after;
        unsigned allowed;
    } rows[] = {{60.0, 0}, {60.01, 0}, {60.029, 0}, {60.031, 8}};
    double passed = 0.0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.after);
        world.Advance(row.after - passed);
        passed = row.after;
        const TimeKeeper::RequestAllowance allowed = keeper.AllowedRequests(world.Steady());
        EXPECT_EQ(allowed.requests, row.allowed);
        EXPECT_EQ(allowed.wait.count() > 0, row.allowed == 0);
    }
}

// A server's standing goes with it to the window that opens again: the
// requests it was sent still hold the bounds, its DENY still stops it, and
// its RATE still slows it.
TEST(TimeKeeperTest, AStandingTakenOverKeepsTheBoundsTheStopAndThePeriod)
{
    SimulatedClocks world;
    TimeKeeper first(kHour);
    first.BeginSync();
    TakeEightAtOnce(first, world);
    first.Take(Failed(world, Measurement::Result::kKissOfDeath, kKissRate), Read(world));
    first.EndSync();
    TimeKeeper next(kHour);
    next.TakeOver(first.StandingNow());
    EXPECT_EQ(next.AllowedRequests(world.Steady()).requests, 0u);
    EXPECT_TRUE(next.MaySync());
    world.Advance(3600.0);
    next.BeginSync();
    next.Take(Answer(world, 0.25, 0.010), Read(world));
    EXPECT_EQ(next.EndSync(), 2 * kHour);

    TimeKeeper refused(kHour);
    refused.BeginSync();
    refused.Take(Failed(world, Measurement::Result::kKissOfDeath, kKissDeny), Read(world));
    refused.EndSync();
    TimeKeeper after(kHour);
    after.TakeOver(refused.StandingNow());
    EXPECT_FALSE(after.MaySync());
    EXPECT_EQ(after.StopCode(), kKissDeny);
}

// Where a server's time lies, for the choice among servers: half the
// delay, the root distance and 100 us for the stamps, widened by the age at
// the instant weighed: 500 ppm until the fit spans half an hour, and then
// 15 ppm, for an answer of any age; before, one more than a minute away is
// not weighed. An answer that did not replace the one in force still
// vouches for the server's time at its own age.
TEST(TimeKeeperTest, AnIntervalWidensWithItsAgeUntilItIsTooOldToWeigh)
{
    const auto answer = [](const SimulatedClocks& world, double offset, double delay) {
        SyncSample sample = Answer(world, offset, delay);
        sample.measured.rootDistance = 0.004;
        return sample;
    };
    SimulatedClocks world;
    TimeKeeper keeper(kHour);
    keeper.Observe(Read(world));
    const CNtpTime first = world.Now();
    Sync(keeper, world, {answer(world, 2.5, 0.010)});
    const struct {
        double age;
        std::optional<double> halfWidth;
    } young[] = {{0.0, 0.0091}, {30.0, 0.0091 + 500e-6 * 30.0}, {-30.0, 0.0091 + 500e-6 * 30.0},
                 {60.0, 0.0091 + 500e-6 * 60.0}, {61.0, std::nullopt}};
    for (const auto& row : young) {
        SCOPED_TRACE(row.age);
        const std::optional<SourceInterval> interval = keeper.Interval(first.Plus(row.age));
        ASSERT_EQ(interval.has_value(), row.halfWidth.has_value());
        if (interval) {
            EXPECT_NEAR(interval->offset, 2.5, 1e-9);
            EXPECT_NEAR(interval->halfWidth, *row.halfWidth, 1e-9);
        }
    }

    // Ten minutes on, a slower answer that agrees: not applied, yet fresh.
    world.AdvanceTo(first.Plus(600.0));
    const CNtpTime second = world.Now();
    Sync(keeper, world, {answer(world, 2.5, 0.030)});
    EXPECT_NEAR(keeper.AnsweredAt()->Diff(second), 0.0, 1e-9);
    ASSERT_TRUE(keeper.Interval(second).has_value());
    EXPECT_NEAR(keeper.Interval(second)->halfWidth, 0.015 + 0.004 + 0.0001, 1e-9);

    // Two syncs an hour apart: the fit spans, and 120 s is no age.
    world.AdvanceTo(first.Plus(3600.0));
    const CNtpTime third = world.Now();
    Sync(keeper, world, {answer(world, 2.5, 0.010)});
    const std::optional<SourceInterval> later = keeper.Interval(third.Plus(120.0));
    ASSERT_TRUE(later.has_value());
    EXPECT_NEAR(later->halfWidth, 0.0091 + 15e-6 * 120.0, 1e-9);
    ASSERT_TRUE(keeper.Interval(third.Plus(36000.0)).has_value());

    // A failed sync gives none until the next answer.
    Sync(keeper, world, {Failed(world, Measurement::Result::kNoAnswer)});
    EXPECT_FALSE(keeper.Interval(world.Now()).has_value());
}

// A failed sync does not silence a server's word at once: it counts among
// those that answered for two periods from the first sync that failed,
// however long before that the bounds on requests held its syncs back.
TEST(TimeKeeperTest, AServerCountsForTwoPeriodsOfFailedSyncs)
{
    SimulatedClocks world;
    TimeKeeper keeper(milliseconds(200000));
    keeper.Observe(Read(world));
    Sync(keeper, world, {Answer(world, 2.5, 0.010)});
    EXPECT_TRUE(keeper.CountsAt(world.Steady()));
    world.Advance(3000.0);  // no sync: held back
    Sync(keeper, world, {Failed(world, Measurement::Result::kNoAnswer)});
    EXPECT_TRUE(keeper.CountsAt(world.Steady()));
    world.Advance(200.0);
    Sync(keeper, world, {Failed(world, Measurement::Result::kNoAnswer)});
    EXPECT_TRUE(keeper.CountsAt(world.Steady()));
    world.Advance(200.0);
    EXPECT_FALSE(keeper.CountsAt(world.Steady()));
    Sync(keeper, world, {Answer(world, 2.5, 0.010)});
    EXPECT_TRUE(keeper.CountsAt(world.Steady()));
}

TEST(TimeKeeperTest, AfterAResumeFailedSyncsAreRetriedSoonerThenAtThePeriod)
{
    SimulatedClocks world;
    TimeKeeper keeper(milliseconds(20000));
    Sync(keeper, world, {Answer(world, 1.0, 0.010)});
    keeper.Observe(Read(world));
    world.Suspend(8 * 3600.0);
    EXPECT_TRUE(keeper.Observe(Read(world)).syncNow);
    std::vector<milliseconds> delays;
    for (int i = 0; i < 5; ++i) {
        delays.push_back(Sync(keeper, world, {Failed(world, Measurement::Result::kNoAnswer)}));
    }
    // The offset from before the suspend is replaced by any answer.
    delays.push_back(Sync(keeper, world, {Answer(world, 1.5, 0.400)}));
    delays.push_back(Sync(keeper, world, {Failed(world, Measurement::Result::kNoAnswer)}));
    EXPECT_EQ(delays, (std::vector<milliseconds>{milliseconds(2000), milliseconds(4000),
                                                 milliseconds(8000), milliseconds(16000),
                                                 milliseconds(20000), milliseconds(20000),
                                                 milliseconds(2000)}));
    EXPECT_DOUBLE_EQ(keeper.Offset(world.Now()), 1.5);
}

}  // namespace
