// A snoozed alarm through the ticks: it rings once at its second of the
// face, late ticks and small steps included, and a large step ends it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "clock/alarms/AlarmSnooze.h"
#include "tests/support/DecemberTime.h"

namespace {

// Snoozed at 12:00:00 Tokyo (03:00 UTC) for ten minutes; the ticks at the
// UTC instants given; how many rang, and whether it is still snoozed.
struct Told {
    int rang;
    bool snoozed;
};

Told Story(const std::vector<CNtpTime>& ticks, double offset = 0.0)
{
    std::optional<LocalTimeValue> last = PlanTick(Utc(22, 3, 0, 0).Plus(offset), kTokyoBias, std::nullopt).second;
    std::optional<AlarmSnooze> snooze = AlarmSnooze{
        *last + 600, AlarmRing{std::make_shared<const std::vector<std::uint8_t>>(1, 'c'),
                               AlarmDays::Every(), "wake"}};
    int rang = 0;
    for (const CNtpTime& at : ticks) {
        const TickPlan plan = PlanTick(at.Plus(offset), kTokyoBias, last);
        last = plan.second;
        if (const std::optional<AlarmRing> ring = ApplyTickToSnooze(snooze, plan)) {
            EXPECT_EQ(ring->label, "wake");
            ++rang;
        }
    }
    return Told{rang, snooze.has_value()};
}

std::vector<CNtpTime> EachSecond(const CNtpTime& from, int count)
{
    std::vector<CNtpTime> ticks;
    for (int i = 0; i < count; ++i) {
        ticks.push_back(from.Plus(i));
    }
    return ticks;
}

TEST(AlarmSnoozeTest, RingsOnceAtItsSecond)
{
    const struct {
        const char* name;
        std::vector<CNtpTime> ticks;
        int rang;
        bool snoozed;
    } rows[] = {
        {"each second to just before", EachSecond(Utc(22, 3, 0, 1), 599), 0, true},
        {"each second through it and on", EachSecond(Utc(22, 3, 0, 1), 700), 1, false},
        {"a late tick over it", {Utc(22, 3, 9, 55), Utc(22, 3, 10, 20)}, 1, false},
        {"a minute's step over it", {Utc(22, 3, 9, 30), Utc(22, 3, 10, 30)}, 1, false},
        {"a larger step over it: silent, and ended", {Utc(22, 3, 5, 0), Utc(22, 3, 15, 0)}, 0, false},
        {"a resume the next day: silent", {Utc(22, 3, 5, 0), Utc(23, 2, 0, 0)}, 0, false},
        // Back five minutes just before it: it waits for the face.
        {"a step back puts it off",
         {Utc(22, 3, 9, 59), Utc(22, 3, 4, 59), Utc(22, 3, 9, 59), Utc(22, 3, 10, 0)}, 1, false},
        {"a step back after it rings nothing more",
         {Utc(22, 3, 10, 0), Utc(22, 3, 9, 0), Utc(22, 3, 10, 0), Utc(22, 3, 10, 1)}, 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Told told = Story(row.ticks);
        EXPECT_EQ(told.rang, row.rang);
        EXPECT_EQ(told.snoozed, row.snoozed);
    }
}

// Ten minutes on the face's clock, whatever the offset.
TEST(AlarmSnoozeTest, KeepsToTheFacesClock)
{
    for (const double offset : {2.5, -300.0, 86400.0}) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(Story({Utc(22, 3, 9, 59), Utc(22, 3, 10, 0)}, offset).rang, 1);
        EXPECT_EQ(Story({Utc(22, 3, 9, 58), Utc(22, 3, 9, 59)}, offset).rang, 0);
    }
}

}  // namespace
