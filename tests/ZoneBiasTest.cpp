// The zone's standard bias as the clock reads it from the system's zone
// database, through TZ.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/Application.h"

namespace {

// Minutes, UTC = local standard time + bias.
std::int32_t BiasOf(const char* zone)
{
    setenv("TZ", zone, 1);
    return platform::ZoneStandardBiasMinutes();
}

struct ZoneRow {
    const char* zone;
    std::int32_t biasMinutes;
};

// Standard time is the zone's offset without its seasonal shift: for the
// zones whose files model the winter or Ramadan as a negative daylight
// saving, the lower of their two offsets.
TEST(ZoneBiasTest, StandardBiasOfTheZone)
{
    const ZoneRow rows[] = {
        {"Asia/Tokyo", -540},
        {"UTC", 0},
        {"Europe/Dublin", 0},  // Irish Standard Time is the summer's +1
        {"Europe/London", 0},
        {"Europe/Berlin", -60},
        {"America/St_Johns", 210},
        {"Asia/Kathmandu", -345},
        {"Asia/Kolkata", -330},
        {"Australia/Sydney", -600},
        {"Australia/Lord_Howe", -630},  // half an hour of daylight saving
        {"Pacific/Chatham", -765},
        {"Africa/Casablanca", 0},  // +1 but for Ramadan, filed as negative saving
    };
    for (const ZoneRow& row : rows) {
        EXPECT_EQ(BiasOf(row.zone), row.biasMinutes) << row.zone;
    }
}

struct DatedZoneRow {
    const char* zone;
    std::int64_t at;  // seconds since 1970, UTC
    std::int32_t biasMinutes;
};

// The standard offset in force on the day, not the year's lowest: in a
// year when a zone's standard offset changed, each part of the year keeps
// its own.
TEST(ZoneBiasTest, StandardBiasInForceOnTheDay)
{
    constexpr std::int64_t k2024_02_15 = 1707998400;  // 12:00 UTC
    constexpr std::int64_t k2024_03_15 = 1710504000;
    constexpr std::int64_t k2024_12_01 = 1733054400;
    constexpr std::int64_t k2023_06_01 = 1685620800;
    constexpr std::int64_t k2024_07_01 = 1719835200;
    constexpr std::int64_t k2025_01_15 = 1736942400;
    const DatedZoneRow rows[] = {
        {"Asia/Almaty", k2024_02_15, -360},  // +6 until 2024-03-01
        {"Asia/Almaty", k2024_03_15, -300},
        {"America/Asuncion", k2024_12_01, 180},  // -3 all year from 2024-10-15
        {"America/Asuncion", k2024_07_01, 240},  // the last winter at -4
        {"America/Nuuk", k2023_06_01, 120},  // -2 from 2023-03-25, daylight saving later
        {"Australia/Sydney", k2025_01_15, -600},  // in its daylight saving
        {"Australia/Sydney", k2024_07_01, -600},
        {"Europe/Dublin", k2025_01_15, 0},  // winter, filed as negative saving
        {"Europe/Dublin", k2024_07_01, 0},
        {"Europe/Berlin", k2024_07_01, -60},
        {"Africa/Casablanca", k2024_07_01, 0},
        {"Asia/Tokyo", k2024_07_01, -540},
    };
    for (const DatedZoneRow& row : rows) {
        setenv("TZ", row.zone, 1);
        EXPECT_EQ(platform::ZoneStandardBiasMinutesAt(row.at), row.biasMinutes)
            << row.zone << " at " << row.at;
    }
}

}  // namespace
