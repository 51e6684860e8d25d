// The alarms' part of a tick: which armed alarms sound and which are armed
// again, ticked through stories of corrected instants, steps and offsets.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock/alarms/AlarmFiring.h"
#include "clock/shown/TickPlan.h"
#include "tests/support/DecemberTime.h"

namespace {

AlarmRing Ring(const std::string& sound, AlarmDays days = AlarmDays::Every())
{
    return AlarmRing{std::make_shared<const std::vector<std::uint8_t>>(sound.begin(), sound.end()),
                     days, std::string()};
}

// One alarm (at 12:00:00 Tokyo standard time unless named), ticked through
// a story of instants; what it sounds and when.
class AlarmStory {
public:
    explicit AlarmStory(double offset = 0.0, std::string key = "12:00:00",
                        AlarmDays days = AlarmDays::Every())
        : m_offset(offset), m_key(std::move(key))
    {
        m_alarms[m_key].Add(Ring("c", days));
    }

    // A tick at the UTC instant; true when it started the alarm's sound.
    bool TickAt(const CNtpTime& utc)
    {
        const TickPlan plan = PlanTick(utc.Plus(m_offset), kTokyoBias, m_last);
        m_last = plan.second;
        return ApplyTickToAlarms(m_alarms, plan).has_value();
    }
    // Ticks each second from from, for count seconds; how many sounded.
    int TickEachSecond(const CNtpTime& from, int count)
    {
        int sounded = 0;
        for (int i = 0; i < count; ++i) {
            sounded += TickAt(from.Plus(i)) ? 1 : 0;
        }
        return sounded;
    }
    bool Armed() { return m_alarms[m_key].m_armed; }

private:
    double m_offset;
    std::string m_key;
    AlarmMap m_alarms;
    std::optional<LocalTimeValue> m_last;
};

// 03:00:00 UTC is 12:00:00 in Tokyo.
TEST(AlarmFiringRulesTest, OnceInItsSecondAndArmedTenMinutesLater)
{
    AlarmStory story;
    EXPECT_EQ(story.TickEachSecond(Utc(22, 2, 59, 0), 60), 0);
    EXPECT_TRUE(story.TickAt(Utc(22, 3, 0, 0)));
    EXPECT_FALSE(story.TickAt(Utc(22, 3, 0, 0, 900)));
    EXPECT_EQ(story.TickEachSecond(Utc(22, 3, 0, 1), 598), 0);
    EXPECT_FALSE(story.Armed());  // 12:09:59
    story.TickAt(Utc(22, 3, 10, 0));
    EXPECT_TRUE(story.Armed());
    EXPECT_TRUE(story.TickAt(Utc(23, 3, 0, 0)));
}

TEST(AlarmFiringRulesTest, JustBeforeMidnightIsRearmedAfterIt)
{
    AlarmStory story(0.0, "23:55:00");
    EXPECT_TRUE(story.TickAt(Utc(22, 14, 55, 0)));
    story.TickEachSecond(Utc(22, 14, 55, 1), 599);
    EXPECT_FALSE(story.Armed());  // 00:04:59
    story.TickAt(Utc(22, 15, 5, 0));
    EXPECT_TRUE(story.Armed());
    EXPECT_TRUE(story.TickAt(Utc(23, 14, 55, 0)));
}

TEST(AlarmFiringRulesTest, StepsOverTheAlarmAndOverItsRearmSecond)
{
    struct Row {
        const char* name;
        CNtpTime before, after;  // the tick before the step, the one after
        bool soundsAtStep;
        bool soundsNextDay;
    };
    const Row rows[] = {
        {"7 s forward over it: late", Utc(22, 2, 59, 57), Utc(22, 3, 0, 4), true, true},
        {"60 s forward: late", Utc(22, 2, 59, 30), Utc(22, 3, 0, 30), true, true},
        {"10 minutes forward: silent that day", Utc(22, 2, 55, 0), Utc(22, 3, 5, 0), false, true},
        {"resume from a night: silent", Utc(21, 18, 0, 0), Utc(22, 3, 0, 1), false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AlarmStory story;
        story.TickAt(row.before);
        EXPECT_EQ(story.TickAt(row.after), row.soundsAtStep);
        EXPECT_EQ(story.TickEachSecond(row.after.Plus(1), 60), 0);
        EXPECT_EQ(story.TickAt(Utc(23, 3, 0, 0)), row.soundsNextDay);
    }
}

TEST(AlarmFiringRulesTest, AStepBackNeverSoundsItTwiceADay)
{
    AlarmStory story;
    EXPECT_TRUE(story.TickAt(Utc(22, 3, 0, 0)));
    // Back 5 s, and back 15 minutes after the re-arm: never again that day.
    EXPECT_EQ(story.TickEachSecond(Utc(22, 2, 59, 55), 10), 0);
    story.TickEachSecond(Utc(22, 3, 9, 58), 3);
    EXPECT_TRUE(story.Armed());
    EXPECT_EQ(story.TickEachSecond(Utc(22, 2, 55, 0), 600), 0);
    EXPECT_TRUE(story.TickAt(Utc(23, 3, 0, 0)));
}

TEST(AlarmFiringRulesTest, AStepOverTheRearmSecondStillRearms)
{
    for (const double jump : {5.0, 300.0, 6 * 3600.0}) {
        SCOPED_TRACE(jump);
        AlarmStory story;
        EXPECT_TRUE(story.TickAt(Utc(22, 3, 0, 0)));
        story.TickAt(Utc(22, 3, 9, 58));
        story.TickAt(Utc(22, 3, 9, 58).Plus(jump));  // over 12:10:00
        EXPECT_TRUE(story.Armed());
        EXPECT_TRUE(story.TickAt(Utc(23, 3, 0, 0)));
    }
}

// With the server's offset, the alarm keeps to the corrected clock: it
// sounds at 12:00:00 on the face and is armed exactly 600 s later.
TEST(AlarmFiringRulesTest, TheOffsetMovesBothTheAlarmAndItsRearm)
{
    for (const double offset : {300.0, -300.0, -600.0}) {
        SCOPED_TRACE(offset);
        AlarmStory story(offset);
        const CNtpTime alarm = Utc(22, 3, 0, 0).Plus(-offset);  // 12:00:00 on the face
        EXPECT_EQ(story.TickEachSecond(alarm.Plus(-5), 5), 0);
        EXPECT_TRUE(story.TickAt(alarm));
        EXPECT_EQ(story.TickEachSecond(alarm.Plus(1), 598), 0);
        EXPECT_FALSE(story.Armed());
        story.TickAt(alarm.Plus(599));
        EXPECT_FALSE(story.Armed());
        story.TickAt(alarm.Plus(600));
        EXPECT_TRUE(story.Armed());
    }
}

TEST(AlarmFiringRulesTest, OfSeveralSkippedAlarmsTheLatestSounds)
{
    AlarmMap alarms;
    for (const char* key : {"12:00:01", "12:00:03", "12:00:09"}) {
        alarms[key].Add(Ring(key));
    }
    const std::optional<LocalTimeValue> last =
        PlanTick(Utc(22, 3, 0, 0), kTokyoBias, std::nullopt).second;
    const std::optional<AlarmRing> played =
        ApplyTickToAlarms(alarms, PlanTick(Utc(22, 3, 0, 5), kTokyoBias, last));
    ASSERT_TRUE(played.has_value());
    EXPECT_EQ(std::string(played->sound->begin(), played->sound->end()), "12:00:03");
    EXPECT_FALSE(alarms["12:00:01"].m_armed);
    EXPECT_FALSE(alarms["12:00:03"].m_armed);
    EXPECT_TRUE(alarms["12:00:09"].m_armed);
}

// December 2026: the 22nd is a Tuesday. An alarm with days rings on those
// days of the face's clock only, by the same rules as any other.
TEST(AlarmFiringRulesTest, AnAlarmRingsOnItsDaysOnly)
{
    constexpr std::uint8_t kTuesday = 1 << 2, kWednesday = 1 << 3;
    const struct {
        const char* name;
        const char* key;
        std::uint8_t days;
        CNtpTime before, after;  // a tick, and the next
        bool sounds;
    } rows[] = {
        {"Tuesday, on Tuesday", "12:00:00", kTuesday, Utc(22, 2, 59, 59), Utc(22, 3, 0, 0), true},
        {"Tuesday, on Wednesday", "12:00:00", kTuesday, Utc(23, 2, 59, 59), Utc(23, 3, 0, 0), false},
        {"Tuesday, on Monday", "12:00:00", kTuesday, Utc(21, 2, 59, 59), Utc(21, 3, 0, 0), false},
        // The second's own day decides, not the tick's: a late tick after
        // midnight rings the last second of Tuesday...
        {"23:59:59 Tuesday, late into Wednesday", "23:59:59", kTuesday, Utc(22, 14, 59, 57),
         Utc(22, 15, 0, 3), true},
        // ...and the first of Wednesday from a tick on Tuesday.
        {"00:00:00 Wednesday, late from Tuesday", "00:00:00", kWednesday, Utc(22, 14, 59, 58),
         Utc(22, 15, 0, 2), true},
        {"00:00:00 Tuesday, late from Tuesday", "00:00:00", kTuesday, Utc(22, 14, 59, 58),
         Utc(22, 15, 0, 2), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AlarmStory story(0.0, row.key, AlarmDays::Of(row.days));
        story.TickAt(row.before);
        EXPECT_EQ(story.TickAt(row.after), row.sounds);
    }
    // The offset moves the day as it moves the time: Wednesday noon on the
    // face while the system's clock says Tuesday.
    AlarmStory ahead(86400.0, "12:00:00", AlarmDays::Of(kWednesday));
    ahead.TickAt(Utc(22, 2, 59, 59));
    EXPECT_TRUE(ahead.TickAt(Utc(22, 3, 0, 0)));
}

// Through a week, each noon: a weekday alarm rings five times, and a
// weekend line of the same time in its place on Saturday and Sunday.
TEST(AlarmFiringRulesTest, ThroughAWeekEachDayRingsItsLine)
{
    AlarmMap alarms;
    alarms["12:00:00"].Add(Ring("every day"));
    alarms["12:00:00"].Add(Ring("weekend", AlarmDays::Weekends()));
    std::optional<LocalTimeValue> last;
    std::string rung;
    for (int day = 21; day <= 27; ++day) {  // Monday to Sunday
        for (const CNtpTime& at : {Utc(day, 2, 59, 59), Utc(day, 3, 0, 0), Utc(day, 3, 10, 0)}) {
            const TickPlan plan = PlanTick(at, kTokyoBias, last);
            last = plan.second;
            if (const std::optional<AlarmRing> ring = ApplyTickToAlarms(alarms, plan)) {
                rung += std::string(ring->sound->begin(), ring->sound->end()) + ";";
            }
        }
    }
    EXPECT_EQ(rung, "every day;every day;every day;every day;every day;weekend;weekend;");
}

}  // namespace
