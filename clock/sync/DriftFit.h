// DriftFit: the system clock's rate against a server's, from the offsets
// of its answers over time, as chrony's regress.c fits them for its
// sources. A weighted least-squares line through each stretch of answers
// (the time between two suspends), all stretches sharing one slope and
// each with an intercept of its own, so that a suspend's unknown jump
// cancels, and so does a fixed asymmetry of the path.
//
//   std::vector<FitStretch> stretches{{{0.0, 0.010, 0.001}, {1800.0, 0.019, 0.001}}};
//   FitSlope(stretches)->slope == 5e-6   // seconds a second
#pragma once

#include <optional>
#include <vector>

// One answer: when it was measured (seconds from any origin common to its
// stretch), the offset it gave, and its error (seconds, one standard
// deviation).
struct FitPoint {
    double t = 0.0;
    double offset = 0.0;
    double error = 0.0;
};
using FitStretch = std::vector<FitPoint>;

struct FittedSlope {
    double slope = 0.0;          // offset's change a second
    double standardError = 0.0;  // the slope's
};

// The common slope of the stretches; none when their times do not spread
// (no stretch, or each at one instant). Each error must be above 0.
//
// Each point weighs w = 1/error². With such weights Σw·Δt² (Δt from its
// stretch's weighted mean time) is the slope's inverse variance, so the
// standard error is 1/√(Σw·Δt²); with any other weights it would not be.
std::optional<FittedSlope> FitSlope(const std::vector<FitStretch>& stretches);
