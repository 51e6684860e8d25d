// The zone's standard bias as the clock reads it from the system's zone
// database, through TZ.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/Application.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// Minutes, UTC = local standard time + bias.
std::int32_t BiasOf(const char* zone)
{
    setenv("TZ", zone, 1);
    return platform::ZoneStandardBiasMinutesAt(static_cast<std::int64_t>(std::time(nullptr)));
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
        // Daylight saving at -10, then across the date line to +14 (+13
        // standard) from 2011-12-30: each side keeps its own standard time.
        {"Pacific/Apia", 1325073600, 660},   // 2011-12-28
        {"Pacific/Apia", 1325160000, 660},   // 2011-12-29
        {"Pacific/Apia", 1326628800, -780},  // 2012-01-15
    };
    for (const DatedZoneRow& row : rows) {
        setenv("TZ", row.zone, 1);
        EXPECT_EQ(platform::ZoneStandardBiasMinutesAt(row.at), row.biasMinutes)
            << row.zone << " at " << row.at;
    }
}

// A zone of the test's own, built with zic: standard time the nearest
// period's, not the lowest of the year around it.
TEST(ZoneBiasTest, AFartherLowerPeriodIsNotStandardTime)
{
    const TemporaryFolder folder("zone");
    ASSERT_FALSE(folder.Path().empty());
    std::ofstream(folder.Path("zone.txt"))
        << "Zone Test/Farther -3:00 - M3 2024 Jan 1\n"
           "                   0:00 - Z0 2024 Jun 1\n"
           "                   0:00 1:00 D1 2024 Sep 1\n"
           "                   0:00 - Z0\n";
    const std::string zic = "PATH=$PATH:/usr/sbin zic -d " + folder.Path() + " "
        + folder.Path("zone.txt");
    ASSERT_EQ(std::system(zic.c_str()), 0) << zic;
    const std::string zone = folder.Path("Test/Farther");
    const struct {
        const char* what;
        std::int64_t at;
        std::int32_t biasMinutes;
    } rows[] = {
        {"2024-03-01, the -3 period two months back", 1709294400, 0},
        {"2024-07-15, in daylight saving", 1721044800, 0},
        {"2023-07-01, in the -3 period", 1688212800, 180},
    };
    for (const auto& row : rows) {
        setenv("TZ", zone.c_str(), 1);
        EXPECT_EQ(platform::ZoneStandardBiasMinutesAt(row.at), row.biasMinutes) << row.what;
    }
}

}  // namespace
