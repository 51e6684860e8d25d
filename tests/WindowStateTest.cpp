/*
 * Checks how a window's place, size and flags travel between a WindowState and a store of string
 * keys and values, and how a saved place is fitted to the screens present. A std::map stands in
 * for the store: WindowStateValues yields the pairs to write, and ParseWindowState reads them back
 * through a lookup callback, with problems going to a second callback. PlaceOnScreens is then
 * tried on states built by hand, apart from one that comes from parsing.
 */
#include <gtest/gtest.h>

#include <map>

#include "clock/window/WindowState.h"

namespace {

using Values = std::map<std::string, std::string>;

// Outcome of one parse: the state, empty when the values were refused, and the problems in the
// order they were reported.
struct Parsed {
    std::optional<WindowState> state;
    std::vector<std::string> told;
};

Parsed Parse(const Values& values)
{
    Parsed parsed;
    parsed.state = ParseWindowState(
        [&values](const std::string& key) -> std::optional<std::string> {
            // A missing key gives nullopt, while a key saved with an empty value gives an empty
            // string. The tests below expect different results for the two, so they must not be
            // merged.
            const auto found = values.find(key);
            return found != values.end() ? std::optional<std::string>(found->second)
                                         : std::nullopt;
        },
        [&parsed](const std::string& problem) { parsed.told.push_back(problem); });
    return parsed;
}

TEST(WindowStateTest, WhatIsSavedIsReadBack)
{
    // Neighbouring flags differ, so swapping two adjacent ones would show. placeKnown is not
    // listed and keeps its default, under which the corner is written out.
    const WindowState state{-20, 700, 300, 120, true, false, true};
    Values values;
    for (const auto& [key, value] : WindowStateValues(state)) {
        values[key] = value;
    }
    // Comparing whole maps also catches a key too many or one left out.
    EXPECT_EQ(values, (Values{{"window/x", "-20"}, {"window/y", "700"}, {"window/width", "300"},
                              {"window/height", "120"}, {"window/captionHidden", "1"},
                              {"window/onTop", "0"}, {"clock/daylightSaving", "1"}}));
    const Parsed parsed = Parse(values);
    // Stops the test here if nothing was read, since the lines below dereference the optional.
    ASSERT_TRUE(parsed.state);
    EXPECT_EQ(parsed.state->x, -20);
    EXPECT_EQ(parsed.state->y, 700);
    EXPECT_EQ(parsed.state->width, 300);
    EXPECT_EQ(parsed.state->height, 120);
    EXPECT_TRUE(parsed.state->captionHidden);
    EXPECT_FALSE(parsed.state->onTop);
    EXPECT_TRUE(parsed.state->daylightSaving);
}

// Nothing saved opens as new, silently; anything wrong opens as new and is
// told.
TEST(WindowStateTest, AWrongValueIsToldAndTheDefaultsAreUsed)
{
    // The least that reads as a placed window. The flags are absent, so rows that change only the
    // geometry also show that flags are optional.
    const Values whole{{"window/x", "10"}, {"window/y", "20"}, {"window/width", "300"},
                       {"window/height", "120"}};
    const struct {
        const char* key;
        const char* value;  // nullptr: the key is left out
        bool read;
        // The only message expected, or nullptr for silence.
        const char* told;
    } rows[] = {
        {"window/captionHidden", nullptr, true, nullptr},
        {"window/captionHidden", "0", true, nullptr},
        {"window/x", "-32767", true, nullptr},
        {"window/x", "abc", false, "window/x: \"abc\" is not a number from -32767 to 32767"},
        {"window/x", "12px", false, "window/x: \"12px\" is not a number from -32767 to 32767"},
        {"window/x", "", false, "window/x: \"\" is not a number from -32767 to 32767"},
        {"window/y", "99999999999999999999", false,
         "window/y: \"99999999999999999999\" is not a number from -32767 to 32767"},
        {"window/width", "0", false, "window/width: \"0\" is not a number from 1 to 32767"},
        {"window/height", "-5", false, "window/height: \"-5\" is not a number from 1 to 32767"},
        {"window/height", nullptr, false, "the window's place is saved only in part"},
        {"window/x", nullptr, false, "the window's place is saved only in part"},
        {"window/captionHidden", "yes", false, "window/captionHidden: \"yes\" is not 0 or 1"},
        {"window/onTop", "1", true, nullptr},
        {"clock/daylightSaving", "2", false, "clock/daylightSaving: \"2\" is not 0 or 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.key) + "=" + (row.value ? row.value : "(none)"));
        // A fresh copy for each row, so that one row's change does not leak into the next.
        Values values = whole;
        if (row.value != nullptr) {
            values[row.key] = row.value;
        } else {
            values.erase(row.key);
        }
        const Parsed parsed = Parse(values);
        EXPECT_EQ(parsed.state.has_value(), row.read);
        // The whole list is compared, so a bad window/x must give its own message alone, without a
        // second one about a place saved only in part.
        EXPECT_EQ(parsed.told, row.told ? std::vector<std::string>{row.told}
                                        : std::vector<std::string>{});
    }
    const Parsed none = Parse(Values{});
    EXPECT_FALSE(none.state);
    EXPECT_TRUE(none.told.empty());
}

// Where the window system tells no window its place (Wayland), the size
// alone is kept, and a corner kept before stays in the store as it was.
TEST(WindowStateTest, ASizeWithoutACornerIsKeptAndReadAsSuch)
{
    WindowState state{0, 0, 300, 120, false};
    // The corner 0, 0 in the state now means nothing and must not be written.
    state.placeKnown = false;
    // The loop overwrites only the keys it is handed, so 100 and 120 survive just when window/x
    // and window/y are not among them.
    Values values{{"window/x", "100"}, {"window/y", "120"}};
    for (const auto& [key, value] : WindowStateValues(state)) {
        values[key] = value;
    }
    EXPECT_EQ(values, (Values{{"window/x", "100"}, {"window/y", "120"}, {"window/width", "300"},
                              {"window/height", "120"}, {"window/captionHidden", "0"},
                              {"window/onTop", "0"}, {"clock/daylightSaving", "0"}}));

    // Both corner keys missing is a valid size-only state, whereas one missing alone is an error
    // in the table above.
    const Parsed sized = Parse(Values{{"window/width", "300"}, {"window/height", "120"}});
    ASSERT_TRUE(sized.state);
    EXPECT_FALSE(sized.state->placeKnown);
    EXPECT_EQ(sized.state->width, 300);
    EXPECT_TRUE(sized.told.empty());
    const ScreenArea screen{0, 0, 1280, 800};
    EXPECT_FALSE(PlaceOnScreens(*sized.state, {screen}).placeKnown);
    // With the older corner still stored beside the new size, the state reads as placed again.
    EXPECT_TRUE(Parse(values).state->placeKnown);
}

// A window kept smaller than the face can be read opens at the least size.
TEST(WindowStateTest, ASizeBelowTheLeastIsRaisedToIt)
{
    // 20 and 8 lie within the accepted 1 to 32767, so they are raised without a message, unlike a
    // width of 0, which is refused.
    const Parsed parsed = Parse(Values{{"window/x", "10"}, {"window/y", "20"},
                                       {"window/width", "20"}, {"window/height", "8"}});
    ASSERT_TRUE(parsed.state);
    EXPECT_EQ(parsed.state->width, kLeastWidth);
    EXPECT_EQ(parsed.state->height, kLeastHeight);
    EXPECT_TRUE(parsed.told.empty());
}

TEST(WindowStateTest, AWindowOffEveryScreenIsMovedOntoTheNearest)
{
    // Two screens side by side; the right one's work area below a panel.
    const std::vector<ScreenArea> screens{{0, 0, 1280, 800}, {1280, 30, 1920, 1050}};
    // At x -268 a 300 wide window shows 32 columns and stays; at -269 it shows 31 and moves. A
    // moved window goes just far enough to fit: below the second screen y becomes 30 + 1050 - 120
    // = 960, and to its right x becomes 1280 + 1920 - 300 = 2900. One too large to fit lands on
    // the screen's top left corner. The 20 wide window stays although it is narrower than 32, as
    // its full width shows.
    const struct {
        const char* what;
        WindowState saved;
        int x;
        int y;
    } rows[] = {
        {"on the first", {100, 100, 300, 120}, 100, 100},
        {"on the second", {2000, 500, 300, 120}, 2000, 500},
        {"across both", {1200, 100, 300, 120}, 1200, 100},
        {"32 pixels on screen", {-268, 100, 300, 120}, -268, 100},
        {"31 pixels on screen", {-269, 100, 300, 120}, 0, 100},
        {"left of the first", {-900, 300, 300, 120}, 0, 300},
        {"below the second", {2500, 5000, 300, 120}, 2500, 960},
        {"right of the second", {9000, 40, 300, 120}, 2900, 40},
        {"above both, nearer the second", {2000, -500, 300, 120}, 2000, 30},
        {"under the second's panel", {2000, 0, 300, 20}, 2000, 30},
        {"larger than the screen", {-5000, 0, 4000, 3000}, 0, 0},
        {"narrow, its foot below the first", {100, 700, 20, 120}, 100, 700},
        // Its corner is nearer the first screen, its centre the second.
        {"above both, wide, centre over the second", {1100, -500, 1000, 120}, 1280, 30},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const WindowState placed = PlaceOnScreens(row.saved, screens);
        EXPECT_EQ(placed.x, row.x);
        EXPECT_EQ(placed.y, row.y);
        // The size is kept even when the window is larger than the screen.
        EXPECT_EQ(placed.width, row.saved.width);
        EXPECT_EQ(placed.height, row.saved.height);
    }
    // With no screens to measure against, the corner stays as saved; the same window moved to x 0
    // in the table.
    EXPECT_EQ(PlaceOnScreens(WindowState{-900, 300, 300, 120, false}, {}).x, -900);
}

}  // namespace
