#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "clock/sync/Measurement.h"
#include "clock/sync/SyncStatus.h"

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
        EXPECT_EQ(SyncStatusText(LastAnswer{kNoon, row.offset}, kNoon), row.expected);
    }
}

// 2026-12-24 00:00:00 local standard time, in local seconds since 1970.
constexpr LocalTimeValue kChristmasEve = 20811 * LocalTimeValue{86400};

TEST(SyncStatusTest, AnAnswerOfAnotherDayCarriesItsDate)
{
    const LocalTimeValue answered = kChristmasEve + 15 * 3600 + 5;
    const struct {
        LocalTimeValue now;
        const char* expected;
    } rows[] = {
        {answered, "同期 15:00:05 +1.000 秒"},
        {kChristmasEve + 86399, "同期 15:00:05 +1.000 秒"},  // the day's last second
        {kChristmasEve + 86400, "同期 2026年12月24日 15:00:05 +1.000 秒"},
        {kChristmasEve + 40 * 86400, "同期 2026年12月24日 15:00:05 +1.000 秒"},
        // A clock set back before the answer: still another day.
        {kChristmasEve - 1, "同期 2026年12月24日 15:00:05 +1.000 秒"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.now);
        EXPECT_EQ(SyncStatusText(LastAnswer{answered, 1.0}, row.now), row.expected);
    }
}

TEST(SyncStatusTest, NoAnswerYet)
{
    EXPECT_EQ(SyncStatusText(std::nullopt, kChristmasEve), "時刻サーバーからの応答はまだありません");
}

TEST(SyncStatusTest, AFailedSyncTellsWhenAndWhy)
{
    const LocalTimeValue failed = kChristmasEve + 13 * 3600 + 5;
    const struct {
        SyncFailure why;
        LocalTimeValue now;
        const char* expected;
    } rows[] = {
        {SyncFailure::kNoAnswer, failed, "同期失敗 13:00:05 応答なし"},
        {SyncFailure::kRefused, failed + 60, "同期失敗 13:00:05 応答を使えず"},
        {SyncFailure::kNoSuchHost, failed, "同期失敗 13:00:05 サーバー名を解決できず"},
        {SyncFailure::kSlowedDown, failed, "同期失敗 13:00:05 サーバーが間隔を求めた"},
        {SyncFailure::kNoAnswer, failed + 86400, "同期失敗 2026年12月24日 13:00:05 応答なし"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.why));
        EXPECT_EQ(SyncFailureText(FailedSync{failed, row.why}, row.now), row.expected);
    }
}

// East and west of UTC, and the zones a half or three quarters of an hour off.
// Each way a query ends, carried unchanged to the tip's line; a sync of
// several queries ends with the word that weighs most, and any answer
// among them is no failure.
TEST(SyncStatusTest, EachQuerysOutcomeToTheSyncsLine)
{
    using Result = Measurement::Result;
    const auto query = [](Result result, std::uint32_t kiss = 0) {
        Measurement measured;
        measured.result = result;
        measured.kissCode = kiss;
        return measured;
    };
    const struct {
        const char* name;
        std::vector<Measurement> outcomes;
        SyncFailure failure;
        const char* line;  // at the moment it failed
    } rows[] = {
        {"silence", {query(Result::kNoAnswer)}, SyncFailure::kNoAnswer, "応答なし"},
        {"no query", {}, SyncFailure::kNoAnswer, "応答なし"},
        {"no such host", {query(Result::kNoSuchHost)}, SyncFailure::kNoSuchHost,
         "サーバー名を解決できず"},
        {"no reply passed the checks", {query(Result::kRefused)}, SyncFailure::kRefused,
         "応答を使えず"},
        {"not synchronised yet", {query(Result::kUnsynchronized)}, SyncFailure::kRefused,
         "応答を使えず"},
        {"a kiss that is not synchronised yet (INIT)",
         {query(Result::kKissOfDeath, KissCode("INIT"))}, SyncFailure::kRefused, "応答を使えず"},
        {"RATE", {query(Result::kKissOfDeath, kKissRate)}, SyncFailure::kSlowedDown,
         "サーバーが間隔を求めた"},
        {"DENY", {query(Result::kKissOfDeath, kKissDeny)}, SyncFailure::kStopped, "応答なし"},
        {"NTS: untrusted", {query(Result::kNtsUntrusted)}, SyncFailure::kNtsUntrusted,
         "NTS の証明書を信頼できず"},
        {"NTS: another name", {query(Result::kNtsNameMismatch)}, SyncFailure::kNtsNameMismatch,
         "NTS の証明書が別の名前"},
        {"NTS: key exchange", {query(Result::kNtsKeyExchange)}, SyncFailure::kNtsKeyExchange,
         "NTS の鍵交換に失敗"},
        {"NTS: not authentic", {query(Result::kNtsNotAuthentic)}, SyncFailure::kNtsNotAuthentic,
         "応答を認証できず"},
        {"an answer among failures", {query(Result::kNoAnswer), query(Result::kAnswered),
                                      query(Result::kRefused)},
         SyncFailure::kNone, nullptr},
        {"no such host over silence, either way",
         {query(Result::kNoAnswer), query(Result::kNoSuchHost), query(Result::kNoAnswer)},
         SyncFailure::kNoSuchHost, "サーバー名を解決できず"},
        {"a reply refused over no such host",
         {query(Result::kRefused), query(Result::kNoSuchHost)}, SyncFailure::kRefused,
         "応答を使えず"},
        {"the last refusing word",
         {query(Result::kRefused), query(Result::kKissOfDeath, kKissRate)},
         SyncFailure::kSlowedDown, "サーバーが間隔を求めた"},
    };
    const LocalTimeValue failed = kChristmasEve + 13 * 3600 + 5;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SyncFailure failure = SyncFailureOf(row.outcomes);
        EXPECT_EQ(failure, row.failure);
        if (row.line != nullptr) {
            EXPECT_EQ(SyncFailureText(FailedSync{failed, failure}, failed),
                      std::string("同期失敗 13:00:05 ") + row.line);
        }
    }
}

TEST(SyncStatusTest, TheStandardTimeLineGivesTheZonesOffset)
{
    const struct {
        std::int32_t bias;
        const char* offset;
    } rows[] = {{-600, "UTC+10:00"}, {300, "UTC-05:00"}, {-330, "UTC+05:30"},
                {-345, "UTC+05:45"}, {210, "UTC-03:30"}, {0, "UTC+00:00"}};
    for (const auto& row : rows) {
        EXPECT_EQ(StandardTimeText(row.bias),
                  std::string("標準時 (") + row.offset + ") で表示中、夏時間は含みません");
    }
    EXPECT_EQ(TipText("2026年12月24日", StandardTimeText(-600), true, "同期 ..."),
              "2026年12月24日　再生中 (スペースキーで停止)\n"
              "標準時 (UTC+10:00) で表示中、夏時間は含みません\n同期 ...");
    EXPECT_EQ(TipText("2026年12月24日", "", false, "同期 ..."), "2026年12月24日\n同期 ...");
}

}  // namespace
