// Reading the UTC clock: whole milliseconds, never rounded up, and the seam
// through which tests give the program a clock of their own.
#include <gtest/gtest.h>

#include <ctime>

#include "time/NtpTime.h"
#include "time/UtcClock.h"

namespace {

#ifndef _WIN32
CNtpTime FromTimespec(const timespec& ts)
{
    // Seconds between 1900 and 1970.
    const std::uint64_t seconds = static_cast<std::uint64_t>(ts.tv_sec) + 2208988800u;
    return CNtpTime().Plus(static_cast<double>(seconds)).Plus(ts.tv_nsec / 1e9);
}

TEST(UtcClockTest, SystemReadingIsTruncatedToMilliseconds)
{
    for (int i = 0; i < 2000; ++i) {
        timespec before{};
        timespec after{};
        clock_gettime(CLOCK_REALTIME, &before);
        const SYSTEMTIME st = ReadSystemUtcClock();
        clock_gettime(CLOCK_REALTIME, &after);
        ASSERT_LT(st.wMilliseconds, 1000);
        const CNtpTime read = CNtpTime::FromSystemTime(st);
        // Truncation puts the reading at most 1 ms before the first clock
        // reading, and never after the second one.
        ASSERT_LE(read.Diff(FromTimespec(after)), 1e-6);
        ASSERT_GT(read.Diff(FromTimespec(before)), -0.001 - 1e-6);
        std::tm fields{};
        gmtime_r(&before.tv_sec, &fields);
        ASSERT_EQ(st.wDayOfWeek, fields.tm_wday);
    }
}

#endif

SYSTEMTIME FixedClock()
{
    return SYSTEMTIME{2036, 2, 4, 7, 6, 28, 15, 999};
}

TEST(UtcClockTest, SeamReplacesTheClockOfNow)
{
    SetUtcClockSource(&FixedClock);
    const CNtpTime now = CNtpTime::Now();
    SetUtcClockSource(nullptr);
    EXPECT_EQ(now, CNtpTime::FromSystemTime(FixedClock()));
    EXPECT_NE(CNtpTime::Now(), now);
}

}  // namespace
