#include "clock/BackgroundQuery.h"

BOOL BackgroundQuery::Start(std::function<void()> finished)
{
    if (m_pending) {
        return FALSE;
    }
    if (m_thread.joinable()) {
        m_thread.join();  // the previous one, already finished
    }
    m_abandon = false;
    m_pending = TRUE;
    m_thread = std::thread([this, finished = std::move(finished)] {
        Outcome outcome;
        outcome.answered = m_source.Measure(outcome.offset, m_abandon);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_outcome = outcome;
        }
        finished();
    });
    return TRUE;
}

std::optional<BackgroundQuery::Outcome> BackgroundQuery::Take()
{
    std::optional<Outcome> outcome;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        outcome.swap(m_outcome);
    }
    if (outcome) {
        m_pending = FALSE;
    }
    return outcome;
}

void BackgroundQuery::Stop()
{
    m_abandon = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_outcome.reset();
    m_pending = FALSE;
}
