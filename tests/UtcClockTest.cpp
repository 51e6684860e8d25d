// Reading the UTC clock: the platform's own resolution, never rounded up,
// and the seam through which tests give the program a clock of their own.
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "time/NtpTime.h"
#include "time/UtcClock.h"

namespace {

#ifndef _WIN32
CNtpTime FromTimespec(const timespec& ts)
{
    return CNtpTime::FromUnixTime(ts.tv_sec, static_cast<std::uint32_t>(ts.tv_nsec));
}

TEST(UtcClockTest, SystemReadingLiesBetweenTheClockReadingsAroundIt)
{
    for (int i = 0; i < 2000; ++i) {
        timespec before{};
        timespec after{};
        clock_gettime(CLOCK_REALTIME, &before);
        const CNtpTime read = ReadSystemUtcClock();
        clock_gettime(CLOCK_REALTIME, &after);
        ASSERT_GE(read.Diff(FromTimespec(before)), 0.0);
        ASSERT_LE(read.Diff(FromTimespec(after)), 0.0);
    }
}
#endif

TEST(UtcClockTest, SystemReadingIsFinerThanAMillisecond)
{
    std::set<std::uint32_t> submillisecond;
    for (int i = 0; i < 20000 && submillisecond.size() <= 100; ++i) {
        const CNtpTime read = ReadSystemUtcClock();
        // What lies below a whole millisecond, in units of 2^-32 s.
        submillisecond.insert(read.Fraction() % 4294967u);
    }
    // Whole milliseconds would leave (almost) one value here.
    EXPECT_GT(submillisecond.size(), 100u);
}

}  // namespace
