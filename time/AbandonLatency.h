// How soon a wait that another thread may abandon (a query, a key
// exchange, a name lookup) sees that it was: each waits in slices this
// long. Short enough that a clock asked to end does so at once, long
// enough to cost nothing between the few waits of a sync.
#pragma once

#include <cstdint>

constexpr std::uint32_t kAbandonLatencyMilliseconds = 20;
