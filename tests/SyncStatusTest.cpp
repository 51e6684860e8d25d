#include <gtest/gtest.h>

#include <limits>

#include "clock/SyncStatus.h"

namespace {

TEST(SyncStatusTest, TheLastAnswerToTheMillisecondWithItsSign)
{
    constexpr LocalTimeValue kNoon = 12 * 3600;
    const struct {
        double offset;
        const char* expected;
    } rows[] = {
        {2.37, "同期 12:00:00 +2.370 秒"},
        {-0.25, "同期 12:00:00 -0.250 秒"},
        {0.0, "同期 12:00:00 +0.000 秒"},
        {0.0004, "同期 12:00:00 +0.000 秒"},
        {-0.0004, "同期 12:00:00 +0.000 秒"},  // no "-0.000"
        {0.0006, "同期 12:00:00 +0.001 秒"},
        {-7.2496, "同期 12:00:00 -7.250 秒"},
        {3600.5, "同期 12:00:00 +3600.500 秒"},
        {-86400.0 * 365, "同期 12:00:00 -31536000.000 秒"},
        {std::numeric_limits<double>::quiet_NaN(), "同期 12:00:00 +0.000 秒"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset);
        EXPECT_EQ(SyncStatusText(LastAnswer{kNoon, row.offset}), row.expected);
    }
    EXPECT_EQ(SyncStatusText(LastAnswer{kNoon + 86400 + 3 * 3600 + 5, 1.0}),
              "同期 15:00:05 +1.000 秒");
}

TEST(SyncStatusTest, NoAnswerYet)
{
    EXPECT_EQ(SyncStatusText(std::nullopt), "時刻サーバーからの応答はまだありません");
}

}  // namespace
