// CNtpTime: the 64-bit NTP timestamp, whole seconds since 1900-01-01 UTC in
// the high word and the fraction of a second in the low word, with its
// calendar, network and arithmetic conversions.
//
//   CNtpTime t = CNtpTime::FromSystemTime({2007, 10, 0, 14, 6, 55, 0, 0});
//   t.Seconds() == 3401333700;  t.Plus(-0.25).ToSystemTime().wSecond == 59
//
// The seconds word wraps every 2^32 s (136 years). Calendar conversions read
// it in the window of RFC 4330 section 3: a word with its top bit set lies in
// 1968-01-20 03:14:08 .. 2036-02-07 06:28:15, one with it clear in the next
// era, 2036-02-07 06:28:16 .. 2104-02-26 09:42:23. All arithmetic on the
// 64-bit value is modulo 2^64.
#pragma once

#include <array>
#include <cstdint>

#include "time/SystemTime.h"

class CNtpTime {
public:
    CNtpTime() = default;

    // The system's UTC clock at its own resolution (see UtcClock.h).
    static CNtpTime Now();
    // wDayOfWeek is ignored. Dates from 2036-02-07 06:28:16 on give the
    // wrapped value of the next era. wMilliseconds of 1000 or more (as
    // ToSystemTime gives for the last half millisecond of a second) carries
    // its whole seconds into the time: 1000 is the next second's start.
    static CNtpTime FromSystemTime(const SYSTEMTIME& st);
    // Seconds and nanoseconds (0..999999999) since 1970-01-01 UTC, the
    // nanoseconds truncated into the fraction, never rounded up.
    static CNtpTime FromUnixTime(std::int64_t seconds, std::uint32_t nanoseconds);
    // 100-nanosecond intervals since 1601-01-01 UTC (a Windows FILETIME),
    // truncated into the fraction, never rounded up.
    static CNtpTime FromFileTime(std::uint64_t intervals);
    // Big-endian seconds word, then big-endian fraction word.
    static CNtpTime FromNetwork(const std::uint8_t bytes[8]);

    SYSTEMTIME ToSystemTime() const;
    // Whole seconds since 1970-01-01 UTC, of the era ToSystemTime reads
    // (1968-01-20 to 2104-02-26).
    std::int64_t UnixSeconds() const;
    std::array<std::uint8_t, 8> ToNetwork() const;

    std::uint32_t Seconds() const { return static_cast<std::uint32_t>(m_value >> 32); }
    std::uint32_t Fraction() const { return static_cast<std::uint32_t>(m_value); }

    // *this - other in seconds: the 64-bit difference modulo 2^64 read as
    // signed, so it is right across the era rollover for distances under
    // 2^31 s (68 years), and a.Diff(b) == -b.Diff(a) always.
    double Diff(const CNtpTime& other) const;
    // *this moved by a signed, finite number of seconds, |seconds| < 2^64.
    CNtpTime Plus(double seconds) const;

    bool operator==(const CNtpTime& other) const { return m_value == other.m_value; }
    bool operator!=(const CNtpTime& other) const { return m_value != other.m_value; }

private:
    explicit CNtpTime(std::uint64_t value) : m_value(value) {}

    std::uint64_t m_value = 0;
};
