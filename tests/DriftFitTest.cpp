// The drift fit alone: the common slope of stretches of answers, and its
// standard error under weights of 1/error².
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "clock/sync/DriftFit.h"

namespace {

TEST(DriftFitTest, SlopeAndStandardErrorOfStretches)
{
    // A point is time, offset and standard error, in seconds. In the rows the offset grows by
    // 0.009 s over 1800 s, hence the slope of 5e-6.
    struct Row {
        const char* name;
        std::vector<FitStretch> stretches;
        double slope;
        double standardError;
    };
    // Two answers 1800 s apart, 1 ms each: Σw·Δt² = 2 · 10^6 · 900² s²/s².
    const double twoPoints = 1.0 / std::sqrt(2.0 * 1e6 * 900.0 * 900.0);
    // The answer with an error of 1 s weighs 1 against 10^6 for its neighbours and shifts the
    // slope by some 4 parts in 10^5, within the tolerance below. A second stretch doubles the sum
    // of squares, which divides the standard error by √2.
    const Row rows[] = {
        {"two answers", {{{0.0, 0.010, 0.001}, {1800.0, 0.019, 0.001}}}, 5e-6, twoPoints},
        {"errors twice as large: the slope's error doubles",
         {{{0.0, 0.010, 0.002}, {1800.0, 0.019, 0.002}}}, 5e-6, 2.0 * twoPoints},
        {"a stretch's own intercept: a suspend's jump cancels",
         {{{0.0, 0.0, 0.001}, {1800.0, 0.009, 0.001}},
          {{0.0, 5.0, 0.001}, {1800.0, 5.009, 0.001}}},
         5e-6, twoPoints / std::sqrt(2.0)},
        {"an answer of a large error moves the line little",
         {{{0.0, 0.010, 0.001}, {1500.0, 0.5, 1.0}, {1800.0, 0.019, 0.001}}}, 5e-6, twoPoints},
        {"times from any origin",
         {{{1e6, 0.010, 0.001}, {1e6 + 1800.0, 0.019, 0.001}}}, 5e-6, twoPoints},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<FittedSlope> fitted = FitSlope(row.stretches);
        // ASSERT, as reading an empty optional is undefined.
        ASSERT_TRUE(fitted.has_value());
        EXPECT_NEAR(fitted->slope, row.slope, 1e-3 * row.slope);
        EXPECT_NEAR(fitted->standardError, row.standardError, 1e-3 * row.standardError);
    }
}

TEST(DriftFitTest, NoSlopeWhereTheTimesDoNotSpread)
{
    // The spread is taken within a stretch, not across them: the last entry has times 100 and 5,
    // yet neither of its stretches holds two different times, so there is no slope.
    const std::vector<FitStretch> none[] = {
        {},
        {{}},
        {{{100.0, 0.010, 0.001}}},
        {{{100.0, 0.010, 0.001}, {100.0, 0.020, 0.001}}, {{5.0, 1.0, 0.001}}},
    };
    for (const std::vector<FitStretch>& stretches : none) {
        EXPECT_FALSE(FitSlope(stretches).has_value()) << stretches.size() << " stretches";
    }
}

}  // namespace
