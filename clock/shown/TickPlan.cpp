#include "clock/shown/TickPlan.h"

#include "time/DayNumber.h"

namespace {

constexpr std::uint64_t kFractionUnitsPerSecond = std::uint64_t{1} << 32;
constexpr std::uint64_t kNanosecondsPerSecond = 1000000000;

// What remains of the current second, in nanoseconds rounded up: 1 s at an
// exact boundary. (2^32 units) * 10^9 < 2^63, so nothing overflows.
std::chrono::nanoseconds UntilNextSecond(std::uint32_t fraction)
{
    const std::uint64_t units = kFractionUnitsPerSecond - fraction;  // 1..2^32
    const std::uint64_t ns =
        (units * kNanosecondsPerSecond + kFractionUnitsPerSecond - 1) / kFractionUnitsPerSecond;
    return std::chrono::nanoseconds(static_cast<std::int64_t>(ns));
}

}  // namespace

TickPlan PlanTick(const CNtpTime& corrected, std::int64_t zoneBias,
                  std::optional<LocalTimeValue> lastShown)
{
    TickPlan plan;
    plan.second = CorrectedLocalTime(corrected, 0.0, zoneBias);
    plan.text = TimeOfDayText(plan.second);
    plan.newDay = !lastShown || LocalDay(*lastShown) != LocalDay(plan.second);
    plan.nextTick = UntilNextSecond(corrected.Fraction());
    plan.intoSecond = std::chrono::seconds(1) - plan.nextTick;

    const LocalTimeValue now = plan.second;
    if (lastShown && *lastShown == now) {
        return plan;  // the same second again: nothing new
    }
    // The first tick, a step back, or a forward step beyond the catch-up:
    // only this second is new to the alarms.
    plan.fire = SecondSpan{now, now};
    plan.rearm = SecondSpan{now - kRearmDelaySeconds, now - kRearmDelaySeconds};
    if (lastShown && *lastShown < now) {
        const LocalTimeValue skippedFrom = *lastShown + 1;
        if (now - *lastShown <= kMaxCatchUpSeconds) {
            plan.fire.first = skippedFrom;
        }
        // Every skipped re-arm second is covered, but a day covers them all.
        const LocalTimeValue rearmFrom = skippedFrom - kRearmDelaySeconds;
        const LocalTimeValue dayFrom = plan.rearm.last - kSecondsPerDay + 1;
        plan.rearm.first = rearmFrom > dayFrom ? rearmFrom : dayFrom;
    }
    return plan;
}
