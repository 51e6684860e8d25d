/*
 * Keeps a sliding window of shown frames and reduces it to percentiles and counts, and writes
 * single frames as text. Summary first settles whether any frame's fate was told, since that
 * decides which time is measured and which frames count. The times are then sorted, which the
 * percentiles and the maximum rely on.
 */
#include "clock/shown/FrameRecord.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

namespace {

// The nearest rank: the least value at or above the share p of them.
std::chrono::nanoseconds Percentile(const std::vector<std::chrono::nanoseconds>& sorted,
                                    std::size_t percent)
{
    // Rounds up: 60 times at 95 percent give rank 57, index 56. The list must not be empty, which
    // Summary checks before calling.
    const std::size_t rank = (sorted.size() * percent + 99) / 100;
    return sorted[rank == 0 ? 0 : rank - 1];
}

std::string Milliseconds(std::chrono::nanoseconds time, int decimals)
{
    char text[40];
    // The sign is written for positive times too: 271000 ns with three decimals gives "+0.271".
    std::snprintf(text, sizeof text, "%+.*f", decimals, static_cast<double>(time.count()) / 1e6);
    return text;
}

}  // namespace

bool ShownFrame::OnTime() const
{
    // The end of the span is excluded: with a 16 ms refresh, 0 ms is on time and 16 ms is not.
    return fate == Fate::kPresented && presented.count() >= 0
        && (refresh.count() == 0 || presented < refresh);
}

void FrameRecord::Add(const ShownFrame& frame)
{
    m_frames.push_back(frame);
    if (m_frames.size() > kFrames) {
        m_frames.pop_front();
    }
}

ShownSummary FrameRecord::Summary() const
{
    ShownSummary summary;
    // A single frame with another fate than kUntold switches the whole summary from commit times
    // to presentation times.
    summary.told = std::any_of(m_frames.begin(), m_frames.end(), [](const ShownFrame& frame) {
        return frame.fate != ShownFrame::Fate::kUntold;
    });
    std::vector<std::chrono::nanoseconds> times;
    bool display = true;
    for (const ShownFrame& frame : m_frames) {
        // With nothing told, only commit times are gathered; missed and early stay 0, as neither
        // can be judged.
        if (!summary.told) {
            times.push_back(frame.committed);
            ++summary.frames;
            continue;
        }
        // Where the window system tells, a frame it was not asked of (the
        // first, before the window was shown) is none of its.
        if (frame.fate == ShownFrame::Fate::kUntold) {
            continue;
        }
        // Discarded, lost and hidden frames count here and as missed but add no time, so timed can
        // be less than frames.
        ++summary.frames;
        if (frame.fate == ShownFrame::Fate::kPresented) {
            times.push_back(frame.presented);
            // All three flag bits are needed, and one presented frame lacking any of them clears
            // this for the whole window.
            display = display && (frame.flags & kFrameOnTheDisplay) == kFrameOnTheDisplay;
            summary.early += frame.presented.count() < 0 ? 1 : 0;
        }
        summary.missed += frame.OnTime() ? 0 : 1;
    }
    summary.timed = times.size();
    // display starts out true, so without the check for times a window with no presented frame
    // would claim the display's own timing.
    summary.displayRefresh = summary.told && !times.empty() && display;
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        summary.p50 = Percentile(times, 50);
        summary.p95 = Percentile(times, 95);
        summary.max = times.back();
    }
    return summary;
}

std::string ShownFrameLine(const ShownFrame& frame, const std::string& text)
{
    std::string line = text + " commit " + Milliseconds(frame.committed, 3) + " ms presented ";
    switch (frame.fate) {
    case ShownFrame::Fate::kUntold:
        line += "-";
        break;
    case ShownFrame::Fate::kDiscarded:
        line += "discarded";
        break;
    case ShownFrame::Fate::kLost:
        line += "lost";
        break;
    case ShownFrame::Fate::kHidden:
        line += "hidden";
        break;
    case ShownFrame::Fate::kPresented: {
        char rest[96];
        std::snprintf(rest, sizeof rest, " ms refresh %.3f ms flags 0x%" PRIx32,
                      static_cast<double>(frame.refresh.count()) / 1e6, frame.flags);
        line += Milliseconds(frame.presented, 3) + rest;
        break;
    }
    }
    char lead[40];
    std::snprintf(lead, sizeof lead, " lead %.3f ms",
                  static_cast<double>(frame.lead.count()) / 1e6);
    return line + lead;
}

std::string MillisecondsText(std::chrono::nanoseconds time)
{
    return Milliseconds(time, 2);
}
