// The window's place kept from one run to the next: its frame's top-left
// corner on the desktop, its client size and whether its caption is
// hidden, as text values under fixed keys; and where a saved window goes
// on the screens there are now.
//
//   auto state = ParseWindowState(read, report);
//   if (state) dialog.SetPlace(PlaceOnScreens(*state, screens));
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct WindowState {
    int x = 0;  // the frame's top-left corner
    int y = 0;
    int width = 0;  // the client area
    int height = 0;
    bool captionHidden = false;
    bool onTop = false;           // kept above other windows
    bool daylightSaving = false;  // the face shows the wall clock's time
    // The corner is known: a window system that does not tell a window
    // where it is (Wayland) keeps the size alone, and the corner kept by
    // another stays as it was.
    bool placeKnown = true;
};

// The least client area at which the face's eight characters stay
// readable (12 pixels a character, 32 tall) and the window easy to find.
constexpr int kLeastWidth = 96;
constexpr int kLeastHeight = 32;

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The values to save, by key: the corner only where it is known.
std::vector<std::pair<std::string, std::string>> WindowStateValues(const WindowState& state);

// The state read back through read (a key's text, none when missing);
// nothing when no value was saved. A size without a corner is a place not
// known. A value that is there but is no number in its range makes the
// whole state unread, and is told through report. A size below the least
// is raised to it.
std::optional<WindowState> ParseWindowState(
    const std::function<std::optional<std::string>(const std::string& key)>& read,
    const std::function<void(const std::string& problem)>& report);

// Where the saved window opens: where it was, while a part of it at least
// kMinVisible pixels a side (or all of a smaller window) lies on one of
// screens; else moved onto the screen nearest to its centre, wholly where
// it fits (its client area: the frame's border around it may reach past
// the screen's edge). With no screens known it stays where it was.
constexpr int kMinVisible = 32;
WindowState PlaceOnScreens(const WindowState& saved, const std::vector<ScreenArea>& screens);
