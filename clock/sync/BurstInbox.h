// What a running burst holds for the thread that takes its samples: the
// samples not taken yet, whether one of them answered, and the burst's
// end, which is handed over once and ends its pending. SyncBurst keeps one
// under its lock; the simulated world's burst keeps one as it is, so that
// both hand over by the same rule.
#pragma once

#include <vector>

#include "clock/sync/Measurement.h"
#include "clock/sync/SyncDriver.h"

class BurstInbox {
public:
    // A new burst: pending, nothing in it.
    void Open()
    {
        m_samples.clear();
        m_answered = false;
        m_ended = false;
        m_pending = true;
    }
    void Put(const SyncSample& sample)
    {
        m_samples.push_back(sample);
        m_answered = m_answered || sample.measured.result == Measurement::Result::kAnswered;
    }
    // The burst asks no more: its end is there to be taken.
    void End() { m_ended = true; }
    // Abandoned: what it holds is dropped, and it is pending no more.
    void Drop()
    {
        m_samples.clear();
        m_pending = false;
    }

    bool Pending() const { return m_pending; }
    bool Untaken() const { return !m_samples.empty() || (m_ended && m_pending); }
    // An answer not taken yet came, or the end: what a start-up wait ends on.
    bool AnswerOrEnd() const { return m_answered || m_ended; }
    BurstTaken Take()
    {
        BurstTaken taken;
        taken.samples.swap(m_samples);
        m_answered = false;
        if (m_ended && m_pending) {
            taken.ended = true;
            m_pending = false;
        }
        return taken;
    }

private:
    std::vector<SyncSample> m_samples;
    bool m_answered = false;  // of the samples not taken yet
    bool m_ended = false;
    bool m_pending = false;
};
