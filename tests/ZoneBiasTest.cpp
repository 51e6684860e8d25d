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

}  // namespace
