/*
 * Follows each second's frame from its commit to its fate, and feeds the lead and the record on
 * the way. Committed queues a frame under the number the presentation gave it; Take matches later
 * feedback to that number, and Lose gives up on the oldest. Every recorded frame passes through
 * Settle once, which adds it to the record and writes its verbose line. Take belongs before the
 * tick that reads Lead, so that the lead reflects the newest feedback.
 */
#include "clock/window/FramePacing.h"

#include <algorithm>
#include <utility>

#include "clock/window/ClockMenu.h"

FramePacing::FramePacing(std::function<void(const std::string&)> verbose)
    : m_verbose(std::move(verbose))
{
}

void FramePacing::Take(platform::Presentation* presentation)
{
    if (presentation == nullptr) {
        return;
    }
    for (const platform::FramePresented& told : presentation->TakePresented()) {
        const auto found = std::find_if(m_awaited.begin(), m_awaited.end(),
                                        [&told](const Awaited& awaited) {
                                            return awaited.number == told.frame;
                                        });
        // A frame of no second's (a resize's), or one given up already.
        if (found == m_awaited.end()) {
            continue;
        }
        // Moved out before the erase, which invalidates found.
        Awaited awaited = std::move(*found);
        m_awaited.erase(found);
        ShownFrame& frame = awaited.frame;
        if (told.discarded) {
            frame.fate = ShownFrame::Fate::kDiscarded;
            m_lead.OnLost();
        } else {
            frame.fate = ShownFrame::Fate::kPresented;
            // committed counts from the second's boundary and is negative before it: a commit at
            // -8 ms with a latency of 10 ms is presented at 2 ms.
            frame.presented = frame.committed + told.latency;
            frame.refresh = told.refresh;
            frame.flags = told.flags;
            // Led: committed before its boundary, as a lead meant it to be.
            m_lead.OnPresented(told.latency, frame.presented, told.refresh,
                               frame.committed.count() < 0);
        }
        Settle(awaited);
    }
    if (presentation->Hidden()) {
        m_lead.OnHidden();
    }
}

void FramePacing::Committed(platform::Presentation* presentation, const ShownFrame& frame,
                            const std::string& text)
{
    m_feedback = presentation != nullptr;
    // Without feedback there is nothing to wait for, so the frame settles with the fate the caller
    // gave it, and the queue and the lead stay untouched.
    if (presentation == nullptr) {
        Settle(Awaited{0, frame, text});
        return;
    }
    const std::uint64_t number = presentation->LastFrame();
    if (number == m_lastNumber) {
        // Nothing was committed: the window is not shown, and the second
        // is none of the record's.
        m_lead.OnHidden();
        if (m_verbose) {
            ShownFrame hidden = frame;
            hidden.fate = ShownFrame::Fate::kHidden;
            m_verbose(ShownFrameLine(hidden, text));
        }
        // Frames committed before are as lost once as many seconds passed
        // hidden as later frames would have taken.
        if (++m_hiddenInRow >= kFramesAwaited) {
            while (!m_awaited.empty()) {
                Lose();
            }
        }
        return;
    }
    m_hiddenInRow = 0;
    m_lastNumber = number;
    m_awaited.push_back(Awaited{number, frame, text});
    // With two frames waiting, a third commit makes the oldest lost.
    while (m_awaited.size() > kFramesAwaited) {
        Lose();
    }
}

void FramePacing::Lose()
{
    Awaited lost = std::move(m_awaited.front());
    m_awaited.pop_front();
    lost.frame.fate = ShownFrame::Fate::kLost;
    m_lead.OnLost();
    Settle(lost);
}

void FramePacing::Settle(const Awaited& awaited)
{
    m_record.Add(awaited.frame);
    if (!m_verbose) {
        return;
    }
    m_verbose(ShownFrameLine(awaited.frame, awaited.text));
    // Counted only when verbose is set; the report follows each kFrames settled frames.
    if (++m_settled % FrameRecord::kFrames == 0) {
        Report();
    }
}

void FramePacing::Report() const
{
    if (!m_verbose) {
        return;
    }
    const std::string lines = ShownLines(m_record.Summary(), m_feedback);
    for (std::size_t from = 0; from < lines.size();) {
        const std::size_t end = std::min(lines.find('\n', from), lines.size());
        m_verbose(lines.substr(from, end - from));
        from = end + 1;
    }
}
