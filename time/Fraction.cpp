#include "time/Fraction.h"

#include <array>

namespace {

// Entry n is n * 2^32 / 1000 rounded to nearest; 2^32 * n / 1000 has a
// denominator of 125 in lowest terms, so no entry is a tie.
constexpr std::array<std::uint32_t, 1000> MakeMillisecondTable()
{
    std::array<std::uint32_t, 1000> table{};
    for (std::uint64_t n = 0; n < table.size(); ++n) {
        table[n] = static_cast<std::uint32_t>(((n << 32) + 500) / 1000);
    }
    return table;
}

constexpr std::array<std::uint32_t, 1000> kMillisecondFractions = MakeMillisecondTable();

static_assert(kMillisecondFractions[1] == 4294967u, "1 ms");
static_assert(kMillisecondFractions[2] == 8589935u, "2 ms");
static_assert(kMillisecondFractions[500] == 2147483648u, "500 ms is exactly half");
static_assert(kMillisecondFractions[999] == 4290672329u, "999 ms");

// The double nearest to 1000 / (2^32 - 1) and to 1 / (2^32 - 1).
constexpr double kMillisecondsPerFractionUnit = 2.3283064370807974e-7;
constexpr double kSecondsPerFractionUnit = 2.3283064370807974e-10;

}  // namespace

std::uint32_t MillisecondsToFraction(std::uint16_t ms)
{
    return kMillisecondFractions[ms];
}

std::uint16_t FractionToMilliseconds(std::uint32_t fraction)
{
    return static_cast<std::uint16_t>(fraction * kMillisecondsPerFractionUnit + 0.5);
}

double FractionToSeconds(std::uint32_t fraction)
{
    return fraction * kSecondsPerFractionUnit;
}
