// How early a second's frame is committed, so that the compositor, which
// shows a frame only at its next repaint, presents it at the first refresh
// after the second's boundary and never before. Learned from the frames'
// presentation feedback; no clock or window here.
//
//   lead.OnPresented(latency, afterBoundary, refresh, led);   // per frame told
//   timer fires lead.Lead() before the next boundary
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

// Taken off the least latency seen, for a repaint that comes a little
// sooner than any of the recent ones did; with the spread of the
// latencies over one more than their count, what the least of that many
// latencies spread evenly falls short of their floor by.
constexpr std::chrono::microseconds kLeadMargin{300};
// Beyond any compositor's latency at the slowest refresh a desktop runs.
constexpr std::chrono::milliseconds kMaxLead{100};
// The latencies the least is taken of: the last minute's seconds.
constexpr std::size_t kLeadFrames = 60;
// Presented frames known before any lead is taken. Until then each frame
// is committed later than the one before by a share of the refresh, so
// that their latencies are of commits spread over a whole refresh, and
// their least is near the compositor's own, whatever its phase.
constexpr std::size_t kLeadLeastFrames = 5;
// The refresh assumed until the compositor tells its own.
constexpr std::chrono::nanoseconds kUsualRefresh{16666667};
// Frames lost, or committed early and late, in a row that end the lead.
constexpr int kLeadFallBackAfter = 3;

class FrameLead {
public:
    // A frame presented latency after its commit, afterBoundary after its
    // second's boundary (negative: before it), on an output refreshing
    // every refresh (0 where unknown); led: committed before its boundary.
    // A led frame that missed its refresh counts towards the fall back.
    void OnPresented(std::chrono::nanoseconds latency, std::chrono::nanoseconds afterBoundary,
                     std::chrono::nanoseconds refresh, bool led);
    // A frame discarded, or never told.
    void OnLost();
    // The window is hidden or minimised: nothing it commits is shown.
    void OnHidden();

    // The least recent latency less the margin, within [0, kMaxLead]. A
    // frame shown before its boundary, the worse error, lowers it at once
    // by its own latency. Until kLeadLeastFrames are known it is negative,
    // a lag: the frames known times the refresh over kLeadLeastFrames.
    std::chrono::nanoseconds Lead() const;

private:
    void Forget();

    std::deque<std::chrono::nanoseconds> m_latencies;  // newest last
    std::chrono::nanoseconds m_refresh = kUsualRefresh;
    int m_lostInRow = 0;
    int m_lateInRow = 0;
};
