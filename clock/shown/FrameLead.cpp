/*
 * Turns presentation feedback into how early the next frame is committed. OnPresented fills a
 * window of recent latencies that Lead reads; a run of lost or late frames, or a hidden window,
 * empties it and learning starts over.
 */
#include "clock/shown/FrameLead.h"

#include <algorithm>
#include <cstdint>

void FrameLead::OnPresented(std::chrono::nanoseconds latency,
                            std::chrono::nanoseconds afterBoundary,
                            std::chrono::nanoseconds refresh, bool led)
{
    m_lostInRow = 0;
    if (refresh.count() > 0) {
        m_refresh = refresh;
    }
    if (led && refresh.count() > 0 && afterBoundary >= refresh) {
        if (++m_lateInRow >= kLeadFallBackAfter) {
            Forget();
        }
    } else {
        m_lateInRow = 0;
    }
    // Stored even after Forget above, so the frame that ends a lead is the first of the new
    // window.
    m_latencies.push_back(latency);
    if (m_latencies.size() > kLeadFrames) {
        m_latencies.pop_front();
    }
}

void FrameLead::OnLost()
{
    if (++m_lostInRow >= kLeadFallBackAfter) {
        Forget();
    }
}

void FrameLead::OnHidden()
{
    Forget();
}

std::chrono::nanoseconds FrameLead::Lead() const
{
    if (m_latencies.size() < kLeadLeastFrames) {
        // With 2 of 5 latencies known and a 16 ms refresh this gives -6.4 ms.
        return -m_refresh * static_cast<std::int64_t>(m_latencies.size())
            / static_cast<std::int64_t>(kLeadLeastFrames);
    }
    const auto [least, most] = std::minmax_element(m_latencies.begin(), m_latencies.end());
    // Five latencies from 20 to 26 ms give a margin of 0.3 + 6 / 6 = 1.3 ms, and so a lead of 18.7
    // ms.
    const std::chrono::nanoseconds margin =
        kLeadMargin + (*most - *least) / static_cast<std::int64_t>(m_latencies.size() + 1);
    return std::clamp<std::chrono::nanoseconds>(*least - margin, std::chrono::nanoseconds(0),
                                                kMaxLead);
}

void FrameLead::Forget()
{
    m_latencies.clear();
    m_lostInRow = 0;
    m_lateInRow = 0;
}
