// What one sync's burst asks: how many queries, how far apart, and the
// rule that ends it, apart from the thread that runs it so that a
// simulation follows the same rule.
#pragma once

#include <chrono>
#include <cstdint>

#include "clock/sync/Measurement.h"

namespace timekeeping {

// A sync's burst: up to this many queries (and never more requests),
// this far apart, each with a limit of the same length.
constexpr unsigned kBurstQueries = 8;
constexpr unsigned kBurstPackets = 8;
constexpr std::chrono::milliseconds kBurstSpacing{2000};
constexpr std::uint32_t kQueryLimitMilliseconds = 2000;

}  // namespace timekeeping

struct BurstPlan {
    unsigned queries = timekeeping::kBurstQueries;
    unsigned packets = timekeeping::kBurstPackets;  // requests sent, at most
    std::chrono::milliseconds spacing = timekeeping::kBurstSpacing;
};

// How many queries a burst asks: at most plan.queries, never passing
// plan.packets requests, and none after one that ends it.
class BurstQueries {
public:
    explicit BurstQueries(const BurstPlan& plan) : m_plan(plan) {}
    bool MayAsk() const;
    void Asked(const Measurement& measured);

private:
    BurstPlan m_plan;
    unsigned m_queries = 0;
    unsigned m_sent = 0;
    unsigned m_last = 0;  // requests of the last query
    bool m_ended = false;
};
