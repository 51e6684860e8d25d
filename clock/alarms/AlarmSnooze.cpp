/*
 * Reads the snooze length setting strictly, and decides at a tick whether a put-off alarm waits,
 * rings or lapses.
 */
#include "clock/alarms/AlarmSnooze.h"

std::optional<int> ParseSnoozeMinutes(const std::string& text)
{
    // At most two digits, so the sum below cannot overflow; "07" reads as 7.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    int minutes = 0;
    for (const char digit : text) {
        minutes = minutes * 10 + (digit - '0');
    }
    if (minutes < kLeastSnoozeMinutes || minutes > kMostSnoozeMinutes) {
        return std::nullopt;
    }
    return minutes;
}

std::optional<AlarmRing> ApplyTickToSnooze(std::optional<AlarmSnooze>& snooze, const TickPlan& plan)
{
    if (!snooze || plan.second < snooze->at) {
        return std::nullopt;
    }
    std::optional<AlarmRing> ring;
    // A jump that leaves the snooze's second outside the fired span drops the ring unsounded.
    if (!plan.fire.Empty() && plan.fire.first <= snooze->at && snooze->at <= plan.fire.last) {
        ring = std::move(snooze->ring);
    }
    snooze.reset();
    return ring;
}
