// The face's frames on their way to the screen: the lead each tick commits
// its second by (FrameLead.h), the last minute's record for the About box
// (FrameRecord.h), and a line a frame for --verbose. It reads the window
// system's presentation feedback through the face's platform::Presentation
// and no clock of its own.
//
//   pacing.Take(presentation);                  // before a tick
//   driver.OnTick(pacing.Lead());
//   pacing.Committed(presentation, frame, text);  // after its commit
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "clock/shown/FrameLead.h"
#include "clock/shown/FrameRecord.h"
#include "platform/Presentation.h"

// Frames awaiting what the window system tells of them, at most: one not
// told of once two after it were committed, or two seconds passed hidden,
// is lost.
constexpr std::size_t kFramesAwaited = 2;

class FramePacing {
public:
    // verbose: takes each frame's line once its fate is known, and after
    // every minute's frames the About box's lines of them; none takes nothing.
    explicit FramePacing(std::function<void(const std::string&)> verbose = {});

    // What presentation (nullptr: none) told since the last call; while the
    // window is hidden no lead is taken.
    void Take(platform::Presentation* presentation);
    std::chrono::nanoseconds Lead() const { return m_lead.Lead(); }
    // A tick just painted frame, text its second as shown: its fate is
    // awaited from presentation, or known at once where there is none. A
    // paint that committed nothing (the window not shown) is no frame, and
    // takes the lead away.
    void Committed(platform::Presentation* presentation, const ShownFrame& frame,
                   const std::string& text);
    ShownSummary Summary() const { return m_record.Summary(); }
    // The About box's lines of the record, to verbose: also as the window ends.
    void Report() const;

private:
    struct Awaited {
        std::uint64_t number = 0;
        ShownFrame frame;
        std::string text;
    };
    void Settle(const Awaited& awaited);
    // The oldest awaited frame, as never told of.
    void Lose();

    FrameLead m_lead;
    FrameRecord m_record;
    std::deque<Awaited> m_awaited;  // oldest first
    std::uint64_t m_lastNumber = 0;
    std::size_t m_settled = 0;
    std::size_t m_hiddenInRow = 0;  // ticks that committed nothing
    bool m_feedback = false;  // the last frame's window system tells
    std::function<void(const std::string&)> m_verbose;
};
