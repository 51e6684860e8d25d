/*
 * Turns a window's place and flags into pairs of key and text, reads them back with checks, and
 * fits a place to the screens present. Two tables tie each key to its struct member, and saving
 * and reading both walk them, so a new entry there serves both directions. Reading gives a whole
 * state or none: a bad value or a place saved in part is reported and ends it.
 */
#include "clock/window/WindowState.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

// Far beyond any desktop, within what X11 and Win32 take.
constexpr long kMaxCoordinate = 32767;

// corner marks x and y, which may be missing as a pair; the size must be there whenever one of the
// four values is.
struct Field {
    const char* key;
    int WindowState::*member;
    long min;
    long max;
    bool corner;
};

constexpr Field kFields[] = {
    {"window/x", &WindowState::x, -kMaxCoordinate, kMaxCoordinate, true},
    {"window/y", &WindowState::y, -kMaxCoordinate, kMaxCoordinate, true},
    {"window/width", &WindowState::width, 1, kMaxCoordinate, false},
    {"window/height", &WindowState::height, 1, kMaxCoordinate, false},
};
// The flags kept beside the place, 0 or 1 each; missing is 0.
struct Flag {
    const char* key;
    bool WindowState::*member;
};
constexpr Flag kFlags[] = {
    {"window/captionHidden", &WindowState::captionHidden},
    {"window/onTop", &WindowState::onTop},
    {"clock/daylightSaving", &WindowState::daylightSaving},
};

// The number must reach the text's end, so "12px" gives nothing. errno is cleared first because
// strtol sets it on overflow but does not reset it on success.
std::optional<long> Number(const std::string& text, long min, long max)
{
    if (text.empty() || text.size() > 12) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// How far value lies outside start..start + length; 0 inside.
std::int64_t Outside(int value, int start, int length)
{
    if (value < start) {
        // Widened before subtracting, so that far apart coordinates do not overflow an int.
        return std::int64_t{start} - value;
    }
    return value > start + length ? std::int64_t{value} - start - length : 0;
}

// The distance from the point to the area, squared; 0 inside it.
std::int64_t DistanceSquared(int x, int y, const ScreenArea& area)
{
    const std::int64_t dx = Outside(x, area.x, area.width);
    const std::int64_t dy = Outside(y, area.y, area.height);
    return dx * dx + dy * dy;
}

// Where a window of length starts to lie wholly on start..start + areaLength,
// or at start when it is longer.
int Within(int value, int length, int start, int areaLength)
{
    // The inner max keeps the upper bound from falling below start, which std::clamp requires. On
    // a screen from 0 to 1920, a window 300 wide at 1800 goes to 1620, and one 2000 wide goes to
    // 0.
    return std::clamp(value, start, std::max(start, start + areaLength - length));
}

// The length two spans share, negative when there is a gap between them. A window 100 wide at -80
// has 20 on a screen that starts at 0.
int Overlap(int start, int length, int areaStart, int areaLength)
{
    return std::min(start + length, areaStart + areaLength) - std::max(start, areaStart);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> WindowStateValues(const WindowState& state)
{
    std::vector<std::pair<std::string, std::string>> values;
    for (const Field& field : kFields) {
        if (state.placeKnown || !field.corner) {
            values.emplace_back(field.key, std::to_string(state.*field.member));
        }
    }
    for (const Flag& flag : kFlags) {
        values.emplace_back(flag.key, state.*flag.member ? "1" : "0");
    }
    return values;
}

std::optional<WindowState> ParseWindowState(
    const std::function<std::optional<std::string>(const std::string& key)>& read,
    const std::function<void(const std::string& problem)>& report)
{
    WindowState state;
    bool any = false;
    bool all = true;
    int corners = 0;  // of the two
    for (const Field& field : kFields) {
        const std::optional<std::string> text = read(field.key);
        if (!text) {
            // A missing size spoils the place at once; a missing corner value is left to the count
            // of corners.
            all = all && field.corner;
            continue;
        }
        any = true;
        corners += field.corner ? 1 : 0;
        const std::optional<long> value = Number(*text, field.min, field.max);
        if (!value) {
            report(std::string(field.key) + ": \"" + text->substr(0, 40)
                   + "\" is not a number from " + std::to_string(field.min) + " to "
                   + std::to_string(field.max));
            return std::nullopt;
        }
        state.*field.member = static_cast<int>(*value);
    }
    // Both corner values or neither will do, with the whole size; x without y does not.
    if (any && (!all || corners == 1)) {
        report("the window's place is saved only in part");
        return std::nullopt;
    }
    state.placeKnown = corners == 2;
    // Raised only after the range check, so a saved width of 1 is accepted and becomes 96.
    state.width = std::max(state.width, kLeastWidth);
    state.height = std::max(state.height, kLeastHeight);
    for (const Flag& flag : kFlags) {
        if (const std::optional<std::string> text = read(flag.key)) {
            const std::optional<long> set = Number(*text, 0, 1);
            if (!set) {
                report(std::string(flag.key) + ": \"" + text->substr(0, 40) + "\" is not 0 or 1");
                return std::nullopt;
            }
            state.*flag.member = *set == 1;
        }
    }
    // Flags alone make no state, though a bad flag has been reported by now.
    if (!any) {
        return std::nullopt;
    }
    return state;
}

WindowState PlaceOnScreens(const WindowState& saved, const std::vector<ScreenArea>& screens)
{
    if (screens.empty() || !saved.placeKnown) {
        return saved;
    }
    const int needX = std::min(kMinVisible, saved.width);
    const int needY = std::min(kMinVisible, saved.height);
    for (const ScreenArea& area : screens) {
        // One screen must hold enough on both axes; parts on different screens are not added up. A
        // window 40 wide with 20 on each of two screens is moved.
        if (Overlap(saved.x, saved.width, area.x, area.width) >= needX
            && Overlap(saved.y, saved.height, area.y, area.height) >= needY) {
            return saved;
        }
    }
    // The screen nearest to the window's centre.
    const int centreX = saved.x + saved.width / 2;
    const int centreY = saved.y + saved.height / 2;
    const auto nearer = [centreX, centreY](const ScreenArea& a, const ScreenArea& b) {
        return DistanceSquared(centreX, centreY, a) < DistanceSquared(centreX, centreY, b);
    };
    // The early return for no screens makes this dereference valid. Among equally near screens the
    // first listed wins.
    const ScreenArea& nearest = *std::min_element(screens.begin(), screens.end(), nearer);
    WindowState placed = saved;
    // Only the corner changes; the size stays, even when it is larger than the screen.
    placed.x = Within(saved.x, saved.width, nearest.x, nearest.width);
    placed.y = Within(saved.y, saved.height, nearest.y, nearest.height);
    return placed;
}
