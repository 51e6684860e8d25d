#include <gtest/gtest.h>

#include <map>
#include <string>

#include "clock/shown/Texts.h"
#include "clock/sync/SyncStatus.h"
#include "platform/DiagnosticText.h"
#include "platform/TextLanguage.h"

namespace {

TEST(TextsTest, TheLanguageFollowsTheLocaleAsGettextChoosesIt)
{
    constexpr auto kJa = TextLanguage::kJapanese;
    constexpr auto kEn = TextLanguage::kEnglish;
    const struct {
        LocaleNames names;
        TextLanguage expected;
    } rows[] = {
        {{}, kJa},
        {{nullptr, nullptr, "C", nullptr}, kJa},
        {{nullptr, nullptr, "C.UTF-8", nullptr}, kJa},
        {{nullptr, nullptr, "POSIX", nullptr}, kJa},
        {{nullptr, nullptr, "ja_JP.UTF-8", nullptr}, kJa},
        {{nullptr, nullptr, "ja", nullptr}, kJa},
        {{nullptr, nullptr, "ja@mod", nullptr}, kJa},  // a modifier without a territory
        {{nullptr, nullptr, "ja.eucJP", nullptr}, kJa},
        {{nullptr, nullptr, "en_US.UTF-8", nullptr}, kEn},
        {{nullptr, nullptr, "de_DE.UTF-8@euro", nullptr}, kEn},
        {{nullptr, nullptr, "jam_JM", nullptr}, kEn},  // Jamaican, not Japanese
        // LC_ALL before LC_MESSAGES before LANG; empty ones are not set.
        {{"C.UTF-8", "en_US.UTF-8", "en_US.UTF-8", nullptr}, kJa},
        {{"", "en_GB.UTF-8", "ja_JP.UTF-8", nullptr}, kEn},
        {{nullptr, "ja_JP.UTF-8", "en_US.UTF-8", nullptr}, kJa},
        {{"", "", "fr_FR.UTF-8", nullptr}, kEn},
        // LANGUAGE's first language, except under C, as gettext does.
        {{nullptr, nullptr, "en_US.UTF-8", "ja:en"}, kJa},
        {{nullptr, nullptr, "ja_JP.UTF-8", "de:ja"}, kEn},
        {{nullptr, nullptr, "ja_JP.UTF-8", ":"}, kJa},
        {{nullptr, nullptr, "C", "en_US"}, kJa},
        {{nullptr, nullptr, nullptr, "en"}, kJa},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.names.all ? row.names.all : "-") + " "
                     + (row.names.messages ? row.names.messages : "-") + " "
                     + (row.names.lang ? row.names.lang : "-") + " "
                     + (row.names.language ? row.names.language : "-"));
        EXPECT_EQ(LanguageOfLocale(row.names), row.expected);
    }
}

TEST(TextsTest, FilledReplacesEachPlaceOnce)
{
    const struct {
        const char* text;
        const char* expected;
    } rows[] = {
        {"同期 %1 %2 秒", "同期 A B 秒"},
        {"%2 before %1", "B before A"},
        {"%1%1", "AA"},
        {"%3 stays, as do %0, %x and 100%", "%3 stays, as do %0, %x and 100%"},
        {"%", "%"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Filled(row.text, {"A", "B"}), row.expected);
    }
    // A value is not read again: a server named "%2" stays so named.
    EXPECT_EQ(Filled("%1 and %2", {"%2", "b"}), "%2 and b");
}

// A source as the window layer gives one under an English locale.
std::string English(int id, const char* original)
{
    static const std::map<int, std::string> texts{{IDS_SYNC_DONE, "Synced %1, %2 s"},
                                                  {IDS_SYNC_FAILED, "Sync failed %1: %2"},
                                                  {IDS_SYNC_NO_ANSWER, "no answer"}};
    const auto found = texts.find(id);
    return found != texts.end() ? found->second : original;
}

std::string LongDate(int year, int month, int day)
{
    return std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year);
}

struct InEnglish {
    InEnglish() { UseTextSource(TextSource{&English, &LongDate}); }
    ~InEnglish() { UseTextSource(TextSource{}); }
};

TEST(TextsTest, AnotherLanguageTakesItsOrderOfValuesAndItsLongDate)
{
    constexpr LocalTimeValue kChristmasEve = 20811 * LocalTimeValue{86400};
    const LocalTimeValue answered = kChristmasEve + 15 * 3600 + 5;
    {
        const InEnglish english;
        EXPECT_EQ(SyncStatusText(LastAnswer{answered, -0.25}, answered),
                  "Synced 15:00:05, -0.250 s");
        EXPECT_EQ(SyncStatusText(LastAnswer{answered, 1.0}, kChristmasEve + 86400),
                  "Synced 24/12/2026 15:00:05, +1.000 s");
        EXPECT_EQ(SyncFailureText(FailedSync{answered, SyncFailure::kNoAnswer}, answered),
                  "Sync failed 15:00:05: no answer");
        EXPECT_EQ(ShownDateText(answered), "24/12/2026");
    }
    EXPECT_EQ(ShownDateText(answered), "2026年12月24日");
}

// What a diagnostic quotes of a file or a setting reaches a terminal shown,
// not obeyed: every control byte escaped, every other byte as it was.
TEST(TextsTest, ADiagnosticShowsTheControlsItQuotes)
{
    const struct {
        const char* line;
        const char* shown;
    } rows[] = {
        {"settings: servers/1 is not HOST[:PORT]", "settings: servers/1 is not HOST[:PORT]"},
        {"a title \x1b]0;owned\x07 set", "a title \\x1b]0;owned\\x07 set"},
        {"tab\tnewline\ncarriage\rbell\a", "tab\\x09newline\\x0acarriage\\x0dbell\\x07"},
        {"\x7f and \x1f", "\\x7f and \\x1f"},
        {"時計.wav and caf\xc3\xa9", "時計.wav and caf\xc3\xa9"},  // UTF-8 passes
        {"\x83\x5c", "\x83\x5c"},  // a Shift-JIS character passes
        {"back\\slash", "back\\slash"},
        {"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ShownOnTerminal(row.line), row.shown) << row.line;
    }
}

// A desktop whose long date comes back empty (a locale Qt cannot format)
// leaves the tip's date in the originals' form, never blank.
TEST(TextsTest, AnEmptyLongDateFallsBackToTheJapaneseDate)
{
    const auto noDate = [](int, int, int) { return std::string(); };
    UseTextSource(TextSource{&English, noDate});
    const std::string shown = ShownDateText(20811 * LocalTimeValue{86400});
    UseTextSource(TextSource{});
    EXPECT_EQ(shown, "2026年12月24日");
}

}  // namespace
