// The timestamp type: calendar conversions, fractions, network form and
// arithmetic, including the era that starts on 2036-02-07.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "time/DayNumber.h"
#include "time/Fraction.h"
#include "time/NtpTime.h"

namespace {

// The weekday stays 0 whatever the date, so a test that compares weekdays has to set the expected
// one itself. The millisecond count may be 1000 or more, up to the 65535 its 16 bits hold.
SYSTEMTIME Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
               int ms = 0)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<std::uint16_t>(year);
    st.wMonth = static_cast<std::uint16_t>(month);
    st.wDay = static_cast<std::uint16_t>(day);
    st.wHour = static_cast<std::uint16_t>(hour);
    st.wMinute = static_cast<std::uint16_t>(minute);
    st.wSecond = static_cast<std::uint16_t>(second);
    st.wMilliseconds = static_cast<std::uint16_t>(ms);
    return st;
}

// SYSTEMTIME has no comparison of its own, so the tests compare these texts, which also make a
// failure readable. Eight fields of at most five digits and 11 separating characters need 52 bytes
// with the terminator, so 64 are enough.
std::string Show(const SYSTEMTIME& st)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u dow %u", st.wYear,
                  st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds,
                  st.wDayOfWeek);
    return text;
}

// Goes through the network form to set both words exactly, including fractions that no whole
// millisecond gives.
CNtpTime FromWords(std::uint32_t seconds, std::uint32_t fraction)
{
    const std::uint8_t bytes[8] = {
        static_cast<std::uint8_t>(seconds >> 24),  static_cast<std::uint8_t>(seconds >> 16),
        static_cast<std::uint8_t>(seconds >> 8),   static_cast<std::uint8_t>(seconds),
        static_cast<std::uint8_t>(fraction >> 24), static_cast<std::uint8_t>(fraction >> 16),
        static_cast<std::uint8_t>(fraction >> 8),  static_cast<std::uint8_t>(fraction)};
    return CNtpTime::FromNetwork(bytes);
}

TEST(DayNumberTest, EpochAndLeapDay)
{
    // This is the Julian day number of the NTP epoch. The checks below rest on the Gregorian rule
    // for centuries: 2000 is divisible by 400 and has a 29 February, 1900 is not and goes from the
    // 28th straight to 1 March.
    EXPECT_EQ(DayNumber(1900, 1, 1), 2415021);
    const CalendarDate epoch = FromDayNumber(2415021);
    EXPECT_EQ(epoch.year, 1900);
    EXPECT_EQ(epoch.month, 1);
    EXPECT_EQ(epoch.day, 1);
    const CalendarDate leapDay = FromDayNumber(DayNumber(2000, 2, 29));
    EXPECT_EQ(leapDay.year, 2000);
    EXPECT_EQ(leapDay.month, 2);
    EXPECT_EQ(leapDay.day, 29);
    EXPECT_EQ(DayNumber(2000, 3, 1), DayNumber(2000, 2, 29) + 1);
    EXPECT_EQ(DayNumber(1900, 3, 1), DayNumber(1900, 2, 28) + 1);  // 1900 is no leap year
}

struct ConversionRow {
    const char* name;
    SYSTEMTIME utc;
    std::uint32_t seconds;
    // Milliseconds are rounded to the nearest unit of 1/2^32 second: 999 ms is 4290672328.7 units
    // and gives 4290672329, while 1 ms is 4294967.3 and gives 4294967.
    std::uint32_t fraction;
    // Counted from Sunday as 0, as SYSTEMTIME does.
    int dayOfWeek;
};

// Instants whose ToSystemTime gives the same date back: inside the window
// 1968-01-20 03:14:08 .. 2104-02-26 09:42:23.
const ConversionRow kConversions[] = {
    {"window start", Utc(1968, 1, 20, 3, 14, 8), 2147483648u, 0, 6},
    {"example", Utc(2007, 10, 14, 6, 55, 0), 3401333700u, 0, 0},
    {"example 500 ms", Utc(2007, 10, 14, 6, 55, 0, 500), 3401333700u, 2147483648u, 0},
    {"example 1 ms", Utc(2007, 10, 14, 6, 55, 0, 1), 3401333700u, 4294967u, 0},
    {"example 999 ms", Utc(2007, 10, 14, 6, 55, 0, 999), 3401333700u, 4290672329u, 0},
    {"last second of era 0", Utc(2036, 2, 7, 6, 28, 15), 4294967295u, 0, 4},
    {"first second of era 1", Utc(2036, 2, 7, 6, 28, 16), 0, 0, 4},
    {"era 1, leap day", Utc(2096, 2, 29, 12, 0, 0), 1895376704u, 0, 3},
    {"window end", Utc(2104, 2, 26, 9, 42, 23, 999), 2147483647u, 4290672329u, 2},
};

TEST(NtpTimeTest, CalendarConversionsInBothEras)
{
    for (const ConversionRow& row : kConversions) {
        SCOPED_TRACE(row.name);
        const CNtpTime t = CNtpTime::FromSystemTime(row.utc);
        EXPECT_EQ(t.Seconds(), row.seconds);
        EXPECT_EQ(t.Fraction(), row.fraction);
        SYSTEMTIME expected = row.utc;
        // The input carries weekday 0, so a match here proves that ToSystemTime works the weekday
        // out from the seconds.
        expected.wDayOfWeek = static_cast<std::uint16_t>(row.dayOfWeek);
        EXPECT_EQ(Show(t.ToSystemTime()), Show(expected));
    }
}

// A seconds word does not say which era it belongs to. ToSystemTime takes words from 2147483648 up
// as 1968 to 2036 and smaller ones as 2036 to 2104, so a date outside that window converts to a
// word but not back to itself.
TEST(NtpTimeTest, EpochIsZeroAndReadsAsTheNextEra)
{
    const CNtpTime epoch = CNtpTime::FromSystemTime(Utc(1900, 1, 1));
    EXPECT_EQ(epoch, CNtpTime());
    // The zero word now lies in 2036, not 1900.
    EXPECT_EQ(Show(CNtpTime().ToSystemTime()), Show(SYSTEMTIME{2036, 2, 4, 7, 6, 28, 16, 0}));
    // One second past the last of era 0 wraps the word to 0.
    const CNtpTime last = CNtpTime::FromSystemTime(Utc(2036, 2, 7, 6, 28, 15));
    EXPECT_EQ(last.Plus(1.0), CNtpTime());
}

TEST(NtpTimeTest, NetworkFormIsBigEndianSecondsThenFraction)
{
    const CNtpTime t = CNtpTime::FromSystemTime(Utc(2007, 10, 14, 6, 55, 0));
    // 0xCABC3BC4 is 3401333700, the count of seconds from 1900 to this instant.
    const std::array<std::uint8_t, 8> expected = {0xCA, 0xBC, 0x3B, 0xC4, 0, 0, 0, 0};
    EXPECT_EQ(t.ToNetwork(), expected);

    // Eight different bytes, so that a swap within a word or between the two words shows up.
    const std::uint8_t bytes[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const CNtpTime parsed = CNtpTime::FromNetwork(bytes);
    EXPECT_EQ(parsed.Seconds(), 0x01234567u);
    EXPECT_EQ(parsed.Fraction(), 0x89ABCDEFu);
    EXPECT_EQ(parsed.ToNetwork()[0], 0x01);
    EXPECT_EQ(parsed.ToNetwork()[7], 0xEF);
}

TEST(FractionTest, EveryMillisecondRoundTrips)
{
    for (std::uint16_t ms = 0; ms < 1000; ++ms) {
        ASSERT_EQ(FractionToMilliseconds(MillisecondsToFraction(ms)), ms);
    }
}

// The upper end of the range rounds to 1000, not to 999, and callers have to expect that count.
// The switch lies near 999.5 ms, between two neighbouring fractions.
TEST(FractionTest, BoundariesOfTheMillisecondScale)
{
    EXPECT_EQ(FractionToMilliseconds(0), 0);
    EXPECT_EQ(FractionToMilliseconds(4292819811u), 999);
    EXPECT_EQ(FractionToMilliseconds(4292819812u), 1000);  // passed on unchanged
    EXPECT_EQ(FractionToMilliseconds(4294967295u), 1000);
    // The factor is 1/4294967295, not 1/2^32, so the largest fraction counts as a full second and
    // 2147483648 is slightly more than a half. Exact comparison is meant: another factor would
    // change the last digits of results elsewhere.
    EXPECT_EQ(FractionToSeconds(2147483648u), 2147483648.0 * 2.3283064370807974e-10);
    EXPECT_EQ(FractionToSeconds(0), 0.0);
}

// What ToSystemTime gives for the last half millisecond of a second goes
// back as the next second's start; larger counts carry whole seconds.
TEST(NtpTimeTest, MillisecondCountsFromOneThousandCarry)
{
    struct Row {
        int ms;
        std::uint32_t seconds;  // after 2007-10-14 06:55:00
        std::uint32_t fraction;
    };
    const Row rows[] = {
        {999, 0, 4290672329u},
        {1000, 1, 0},
        {1500, 1, 2147483648u},
        {65535, 65, 2297807503u},  // and 535 ms
    };
    const CNtpTime base = CNtpTime::FromSystemTime(Utc(2007, 10, 14, 6, 55, 0));
    for (const Row& row : rows) {
        const CNtpTime t = CNtpTime::FromSystemTime(Utc(2007, 10, 14, 6, 55, 0, row.ms));
        // Subtracting the base leaves only the seconds carried: 65535 ms gives 65.
        EXPECT_EQ(t.Seconds() - base.Seconds(), row.seconds) << row.ms;
        EXPECT_EQ(t.Fraction(), row.fraction) << row.ms;
    }
    // The largest fraction reads as 1000 ms of the same second. Converting it back must carry into
    // the next second, or the instant would jump back by nearly one.
    const CNtpTime late = FromWords(3401333700u, 4294967295u);
    ASSERT_EQ(late.ToSystemTime().wMilliseconds, 1000);
    EXPECT_EQ(CNtpTime::FromSystemTime(late.ToSystemTime()), FromWords(3401333701u, 0));
}

// The platform clocks' readings: nanoseconds since 1970 and 100 ns intervals
// since 1601, both truncated into the fraction.
TEST(NtpTimeTest, UnixAndFileTimesTruncateIntoTheFraction)
{
    // FromUnixTime adds the 2208988800 seconds between 1900 and 1970 and keeps the low 32 bits:
    // 2085978496 makes 4294967296, which is 0 in the next era. Negative seconds reach back before
    // 1970 in the same way.
    struct Row {
        std::int64_t unixSeconds;
        std::uint32_t nanoseconds;
        std::uint32_t seconds;
        std::uint32_t fraction;
    };
    const Row rows[] = {
        {0, 0, 2208988800u, 0},
        {1192344900, 0, 3401333700u, 0},           // 2007-10-14 06:55:00
        {1192344900, 500000000, 3401333700u, 2147483648u},
        {1192344900, 1, 3401333700u, 4},           // 4.29 units: never 5
        {1192344900, 999999999, 3401333700u, 4294967291u},  // 4294967291.7
        {2085978495, 999999999, 4294967295u, 4294967291u},  // 2036-02-07 06:28:15
        {2085978496, 0, 0, 0},                     // the next era
        {-2208988800, 0, 0, 0},                    // 1900-01-01
    };
    // The count of 100 ns intervals from 1601 to 1970.
    constexpr std::uint64_t k1970InFileTime = 116444736000000000u;
    for (const Row& row : rows) {
        const CNtpTime t = CNtpTime::FromUnixTime(row.unixSeconds, row.nanoseconds);
        EXPECT_EQ(t.Seconds(), row.seconds) << row.unixSeconds << " " << row.nanoseconds;
        EXPECT_EQ(t.Fraction(), row.fraction) << row.unixSeconds << " " << row.nanoseconds;
        // The same instant as a FILETIME, cut to 100 ns.
        const std::uint64_t intervals =
            k1970InFileTime + row.unixSeconds * 10000000 + row.nanoseconds / 100;
        // For the 1900 row the negative product wraps when it is converted to unsigned, and the
        // sum wraps back to the right value, 94354848000000000.
        const CNtpTime f = CNtpTime::FromFileTime(intervals);
        EXPECT_EQ(f.Seconds(), row.seconds) << intervals;
        // Dropping the last two digits of the nanoseconds can only lower the fraction. The loss is
        // at most 99 ns, plus less than one unit of truncation, which keeps the distance below 100
        // ns.
        EXPECT_LE(f.Fraction(), row.fraction) << intervals;
        EXPECT_LT(t.Diff(f), 100e-9) << intervals;
    }
    // Every truncation stays within one unit below the exact value.
    for (std::uint32_t ns = 0; ns < 1000000000u; ns += 999983) {
        const CNtpTime t = CNtpTime::FromUnixTime(0, ns);
        // One nanosecond is 2^32/10^9 units of the fraction.
        const double exact = ns * 4.294967296;
        ASSERT_LE(t.Fraction(), exact) << ns;
        // Adding 1.0 moves the sum into double, where a fraction near the top cannot wrap to zero.
        ASSERT_GT(t.Fraction() + 1.0, exact) << ns;
    }
}

TEST(NtpTimeTest, PlusAndDiffFollowTheScales)
{
    const CNtpTime t = CNtpTime::FromSystemTime(Utc(2007, 10, 14, 6, 55, 0));
    const CNtpTime later = t.Plus(1.5);
    EXPECT_EQ(later.Seconds(), t.Seconds() + 1);
    // Plus scales by 4294967295 and truncates: half a second is 2147483647.5 units, of which
    // 2147483647 remain. Diff divides by the same number, so the distance reads a little under
    // 1.5.
    EXPECT_EQ(later.Fraction(), 2147483647u);
    EXPECT_EQ(later.Diff(t), 1.4999999998835847);
    EXPECT_EQ(t.Diff(later), -1.4999999998835847);
    EXPECT_EQ(t.Diff(t), 0.0);
    // Going back a quarter of a second borrows from the minute as well: 06:55:00 becomes
    // 06:54:59.750.
    EXPECT_EQ(Show(t.Plus(-0.25).ToSystemTime()),
              Show(SYSTEMTIME{2007, 10, 0, 14, 6, 54, 59, 750}));
    EXPECT_EQ(t.Plus(0.0), t);
}

TEST(NtpTimeTest, PlusAndDiffAcrossTheRollover)
{
    const CNtpTime before = CNtpTime::FromSystemTime(Utc(2036, 2, 7, 6, 28, 15, 500));
    const CNtpTime after = before.Plus(1.0);
    EXPECT_EQ(after.Seconds(), 0u);
    EXPECT_EQ(Show(after.ToSystemTime()), Show(SYSTEMTIME{2036, 2, 4, 7, 6, 28, 16, 500}));
    // Whole seconds leave the fraction alone, so these distances are exact. Diff takes the short
    // way round the wrap: from 4294967295 to 0 is one second forward, not a whole era back.
    EXPECT_EQ(after.Diff(before), 1.0);
    EXPECT_EQ(before.Diff(after), -1.0);
    EXPECT_EQ(after.Plus(-1.0), before);

    // Sixty years apart, across the rollover, the distance is still exact.
    const CNtpTime y2026 = CNtpTime::FromSystemTime(Utc(2026, 12, 22, 5, 0, 0));
    const CNtpTime y2086 = CNtpTime::FromSystemTime(Utc(2086, 12, 22, 5, 0, 0));
    // Sixty years are 21915 days, or 1893456000 seconds. That is below 2147483648, half the
    // circle, beyond which Diff would measure the other way round.
    const double sixtyYears =
        static_cast<double>(DayNumber(2086, 12, 22) - DayNumber(2026, 12, 22)) * 86400.0;
    EXPECT_EQ(y2086.Diff(y2026), sixtyYears);
    EXPECT_EQ(y2026.Diff(y2086), -sixtyYears);
    EXPECT_EQ(y2026.Plus(sixtyYears), y2086);
}

TEST(NtpTimeTest, DiffIsAntisymmetric)
{
    // Exactly half-way round the 2^64 circle, and its neighbours.
    const CNtpTime zero;
    const CNtpTime half = FromWords(0x80000000u, 0);
    // A signed 64-bit difference of exactly 2^63 is its own negative, so plain subtraction would
    // give the same sign both ways. The test demands opposite signs but leaves open which side is
    // positive, hence the absolute value in the next check.
    EXPECT_EQ(half.Diff(zero), -zero.Diff(half));
    EXPECT_EQ(std::abs(half.Diff(zero)), 2147483648.0);
    // One unit short of half-way, where the sign is no longer open: the later time must give a
    // positive distance.
    const CNtpTime nearlyHalf = FromWords(0x7FFFFFFFu, 0xFFFFFFFFu);
    EXPECT_GT(nearlyHalf.Diff(zero), 0.0);
    EXPECT_EQ(nearlyHalf.Diff(zero), -zero.Diff(nearlyHalf));

    // Every run draws other values. The seed is part of any failure message, so putting it in here
    // repeats the failing run.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    for (int i = 0; i < 100000; ++i) {
        const auto a = random();
        const auto b = random();
        // One 64-bit draw fills both words, so the pairs spread over the whole circle and about
        // half of them are nearest across the wrap.
        const CNtpTime ta = FromWords(static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(a));
        const CNtpTime tb = FromWords(static_cast<std::uint32_t>(b >> 32), static_cast<std::uint32_t>(b));
        ASSERT_EQ(ta.Diff(tb), -tb.Diff(ta));
        ASSERT_EQ(ta.Diff(ta), 0.0);
    }
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Expects months from 1 to 12. It shares no code with DayNumber, so a mistake there cannot cancel
// out in the walk below.
int DaysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Walks every day from 1900-01-01 to 2104-12-31 with a calendar of its own.
TEST(NtpTimeTest, EveryDayFrom1900To2104)
{
    const std::int64_t windowFirst = DayNumber(1968, 1, 20);
    // The window ends on 2104-02-26 at 09:42:23, but the walk tests each day at 12:34:56, which is
    // already past that end. On the first day, from 03:14:08 on, the same time lies inside.
    const std::int64_t windowLast = DayNumber(2104, 2, 25);
    // One less than the first day, so that the check for consecutive numbers holds on the first
    // pass too.
    std::int32_t previousDayNumber = DayNumber(1900, 1, 1) - 1;
    std::uint32_t previousSeconds = 0;
    int previousDayOfWeek = 0;
    bool first = true;
    for (int year = 1900; year <= 2104; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= DaysInMonth(year, month); ++day) {
                SCOPED_TRACE(Show(Utc(year, month, day)));
                const std::int32_t dayNumber = DayNumber(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                                                         static_cast<std::uint16_t>(day));
                ASSERT_EQ(dayNumber, previousDayNumber + 1);
                const CalendarDate back = FromDayNumber(dayNumber);
                ASSERT_EQ(back.year, year);
                ASSERT_EQ(back.month, month);
                ASSERT_EQ(back.day, day);

                const SYSTEMTIME noonish = Utc(year, month, day, 12, 34, 56, 789);
                const CNtpTime t = CNtpTime::FromSystemTime(noonish);
                const SYSTEMTIME st = t.ToSystemTime();
                // This holds outside the window as well: the date that comes back is then 2^32
                // seconds away, but it stands for the same word.
                ASSERT_EQ(CNtpTime::FromSystemTime(st), t);
                const bool inWindow = dayNumber >= windowFirst && dayNumber <= windowLast;
                if (inWindow) {
                    SYSTEMTIME expected = noonish;
                    // The weekday is taken over from the result because the succession check
                    // further down covers it.
                    expected.wDayOfWeek = st.wDayOfWeek;
                    ASSERT_EQ(Show(st), Show(expected));
                }
                if (!first) {
                    // The sum wraps in 32 bits just as the word does, so the step into 2036-02-07,
                    // past the rollover at 06:28:16, still counts as 86400.
                    ASSERT_EQ(t.Seconds(), previousSeconds + 86400u);
                }
                // The first day of the window has no usable predecessor: 1968-01-19 reads as
                // 2104-02-25, a Monday, while 1968-01-20 is a Saturday.
                if (inWindow && dayNumber > windowFirst) {
                    ASSERT_EQ(st.wDayOfWeek, (previousDayOfWeek + 1) % 7);
                }
                first = false;
                previousDayNumber = dayNumber;
                previousSeconds = t.Seconds();
                previousDayOfWeek = st.wDayOfWeek;
            }
        }
    }
    // Shows that the walk reached its last day and did not end early.
    EXPECT_EQ(previousDayNumber, DayNumber(2104, 12, 31));
}

}  // namespace
