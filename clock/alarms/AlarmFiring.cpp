#include "clock/alarms/AlarmFiring.h"

namespace {

bool Contains(const SecondSpan& span, LocalTimeValue second)
{
    return span.first <= second && second <= span.last;
}

}  // namespace

std::optional<AlarmRing> ApplyTickToAlarms(AlarmMap& alarms, const TickPlan& plan)
{
    std::optional<AlarmRing> play;
    if (alarms.empty() || plan.rearm.Empty()) {
        return play;
    }
    // Second by second in the order they passed, as if each had been shown:
    // a re-arm that came before a later second's firing counts for it.
    const LocalTimeValue first = plan.rearm.first + kRearmDelaySeconds;
    for (LocalTimeValue second = first; second <= plan.second; ++second) {
        if (Contains(plan.fire, second)) {
            const auto found = alarms.find(TimeOfDayText(second));
            if (found != alarms.end()) {
                CAlarmEntry& alarm = found->second;
                const AlarmRing* ring = alarm.RingOn(second);
                if (ring != nullptr && alarm.m_armed && alarm.m_firedFor != second) {
                    alarm.m_armed = false;
                    alarm.m_firedFor = second;
                    play = *ring;
                }
            }
        }
        const LocalTimeValue alarmTime = second - kRearmDelaySeconds;
        if (Contains(plan.rearm, alarmTime)) {
            const auto found = alarms.find(TimeOfDayText(alarmTime));
            if (found != alarms.end()) {
                found->second.m_armed = true;
            }
        }
    }
    return play;
}
