// How the last minute's seconds reached the screen: each second's frame,
// when it was committed and, where the window system tells, when it was
// presented, against the second's corrected boundary. For the About box
// and the verbose lines; no clock or window here.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "clock/shown/LocalTime.h"

// A presented frame's flags, as Wayland's presentation feedback gives them.
constexpr std::uint32_t kFrameVsync = 0x1;         // shown at the display's refresh
constexpr std::uint32_t kFrameHwClock = 0x2;       // its time from the display's clock
constexpr std::uint32_t kFrameHwCompletion = 0x4;  // the display said it was shown
constexpr std::uint32_t kFrameOnTheDisplay = kFrameVsync | kFrameHwClock | kFrameHwCompletion;

struct ShownFrame {
    // kUntold: the window system tells nothing; kLost: it told nothing of
    // this frame while it told of those after it; kHidden: the window was
    // not shown, and nothing was committed.
    enum class Fate { kUntold, kPresented, kDiscarded, kLost, kHidden };
    LocalTimeValue second = 0;                 // the second it shows
    std::chrono::nanoseconds committed{0};     // after the second's boundary
    std::chrono::nanoseconds lead{0};          // its tick's (negative: a lag)
    Fate fate = Fate::kUntold;
    std::chrono::nanoseconds presented{0};     // after the boundary, when presented
    std::chrono::nanoseconds refresh{0};       // the output's; 0 where unknown
    std::uint32_t flags = 0;

    // Presented on the first refresh after its boundary (any time after
    // it, the refresh unknown).
    bool OnTime() const;
};

struct ShownSummary {
    std::size_t frames = 0;  // of the window system's where it tells
    // Told how they were shown: the times below are then presented minus
    // boundary, of the presented frames; else committed minus boundary.
    bool told = false;
    std::size_t timed = 0;  // the frames the times are of
    std::chrono::nanoseconds p50{0}, p95{0}, max{0};
    std::size_t missed = 0;  // discarded, or not on their refresh
    std::size_t early = 0;   // presented before their boundary
    // Every presented frame's time is the display's own.
    bool displayRefresh = false;
};

class FrameRecord {
public:
    static constexpr std::size_t kFrames = 60;

    // The newest frame; the oldest beyond kFrames goes.
    void Add(const ShownFrame& frame);
    ShownSummary Summary() const;

private:
    std::deque<ShownFrame> m_frames;
};

// One line of --verbose for frame, text its second as shown:
// "12:34:56 commit +0.271 ms presented +0.540 ms refresh 16.667 ms flags 0x0 lead 24.113 ms",
// "presented -" where nothing is told, "presented discarded", "presented
// lost", "presented hidden".
std::string ShownFrameLine(const ShownFrame& frame, const std::string& text);
// A time as the About box gives it: milliseconds, two decimals, signed.
std::string MillisecondsText(std::chrono::nanoseconds time);
