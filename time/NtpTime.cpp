#include "time/NtpTime.h"

#include <cmath>

#include "time/DayNumber.h"
#include "time/Fraction.h"
#include "time/UtcClock.h"

namespace {

// Seconds words below this belong to the era that starts in 2036.
constexpr std::uint64_t kEraLength = std::uint64_t{1} << 32;
constexpr std::uint32_t kEraPivot = std::uint32_t{1} << 31;

constexpr std::uint64_t kNanosecondsPerSecond = 1000000000;
constexpr std::uint64_t kIntervalsPerSecond = 10000000;  // FILETIME counts 100 ns
// 1900-01-01 is 2208988800 s before 1970-01-01 and 9435484800 s after
// 1601-01-01 (299 years with 72 leap days).
constexpr std::int64_t kUnixEpochNtpSeconds = 2208988800;
constexpr std::uint64_t kNtpEpochFileTimeSeconds = 9435484800;

// A seconds word as seconds since 1900, in the era it belongs to.
std::uint64_t SecondsSince1900(std::uint32_t word)
{
    return word >= kEraPivot ? word : word + kEraLength;
}

std::uint32_t ReadBigEndian32(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16)
        | (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

void WriteBigEndian32(std::uint32_t word, std::uint8_t* bytes)
{
    bytes[0] = static_cast<std::uint8_t>(word >> 24);
    bytes[1] = static_cast<std::uint8_t>(word >> 16);
    bytes[2] = static_cast<std::uint8_t>(word >> 8);
    bytes[3] = static_cast<std::uint8_t>(word);
}

// Whole seconds and fraction of a non-negative number of seconds, as a
// 64-bit timestamp distance.
std::uint64_t ToDistance(double seconds)
{
    double whole = 0.0;
    const double fraction = std::modf(seconds, &whole);
    return (static_cast<std::uint64_t>(whole) << 32)
        + static_cast<std::uint64_t>(fraction * 4294967295.0);
}

double FromDistance(std::uint64_t distance)
{
    return static_cast<double>(distance >> 32)
        + FractionToSeconds(static_cast<std::uint32_t>(distance));
}

}  // namespace

CNtpTime CNtpTime::Now()
{
    return ReadSystemUtcClock();
}

CNtpTime CNtpTime::FromSystemTime(const SYSTEMTIME& st)
{
    const std::int64_t days = DayNumber(st.wYear, st.wMonth, st.wDay) - kNtpEpochDayNumber;
    const std::int64_t seconds = ((days * 24 + st.wHour) * 60 + st.wMinute) * 60 + st.wSecond
        + st.wMilliseconds / 1000;
    // The shift keeps the low 32 bits of the seconds: the next era wraps.
    return CNtpTime((static_cast<std::uint64_t>(seconds) << 32)
                    + MillisecondsToFraction(static_cast<std::uint16_t>(st.wMilliseconds % 1000)));
}

CNtpTime CNtpTime::FromUnixTime(std::int64_t seconds, std::uint32_t nanoseconds)
{
    // ns * 2^32 < 2^62: the floor of the exact product, no rounding.
    const std::uint64_t fraction = (std::uint64_t{nanoseconds} << 32) / kNanosecondsPerSecond;
    return CNtpTime((static_cast<std::uint64_t>(seconds + kUnixEpochNtpSeconds) << 32) + fraction);
}

CNtpTime CNtpTime::FromFileTime(std::uint64_t intervals)
{
    const std::uint64_t seconds = intervals / kIntervalsPerSecond;
    // remainder * 2^32 < 2^56: exact, and floored.
    const std::uint64_t fraction = ((intervals % kIntervalsPerSecond) << 32) / kIntervalsPerSecond;
    return CNtpTime(((seconds - kNtpEpochFileTimeSeconds) << 32) + fraction);
}

CNtpTime CNtpTime::FromNetwork(const std::uint8_t bytes[8])
{
    return CNtpTime((std::uint64_t{ReadBigEndian32(bytes)} << 32) | ReadBigEndian32(bytes + 4));
}

std::int64_t CNtpTime::UnixSeconds() const
{
    return static_cast<std::int64_t>(SecondsSince1900(Seconds())) - kUnixEpochNtpSeconds;
}

SYSTEMTIME CNtpTime::ToSystemTime() const
{
    std::uint64_t s = SecondsSince1900(Seconds());
    SYSTEMTIME st{};
    st.wSecond = static_cast<std::uint16_t>(s % 60);
    s /= 60;
    st.wMinute = static_cast<std::uint16_t>(s % 60);
    s /= 60;
    st.wHour = static_cast<std::uint16_t>(s % 24);
    const std::int32_t dayNumber = static_cast<std::int32_t>(s / 24) + kNtpEpochDayNumber;
    st.wDayOfWeek = static_cast<std::uint16_t>((dayNumber + 1) % 7);
    const CalendarDate date = FromDayNumber(dayNumber);
    st.wYear = date.year;
    st.wMonth = date.month;
    st.wDay = date.day;
    st.wMilliseconds = FractionToMilliseconds(Fraction());
    return st;
}

std::array<std::uint8_t, 8> CNtpTime::ToNetwork() const
{
    std::array<std::uint8_t, 8> bytes{};
    WriteBigEndian32(Seconds(), bytes.data());
    WriteBigEndian32(Fraction(), bytes.data() + 4);
    return bytes;
}

double CNtpTime::Diff(const CNtpTime& other) const
{
    const std::uint64_t forward = m_value - other.m_value;
    const std::uint64_t backward = other.m_value - m_value;
    // Exactly half-way round, both distances are 2^63: the unsigned order
    // decides the sign, so that the result stays antisymmetric.
    const bool negative = forward > backward || (forward == backward && m_value < other.m_value);
    return negative ? -FromDistance(backward) : FromDistance(forward);
}

CNtpTime CNtpTime::Plus(double seconds) const
{
    if (seconds >= 0) {
        return CNtpTime(m_value + ToDistance(seconds));
    }
    return CNtpTime(m_value - ToDistance(-seconds));
}
