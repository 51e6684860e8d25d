#include "tests/support/ThreadSyncLoop.h"

#include <thread>

ThreadSyncLoop::ThreadSyncLoop(SyncEngine& engine, const std::vector<OffsetSource*>& sources,
                               std::function<ClockReadings()> readings, BurstPlan plan)
    : m_tellings(sources.size(), false)
{
    std::vector<BurstControl*> controls;
    for (std::size_t source = 0; source < sources.size(); ++source) {
        m_bursts.push_back(std::make_unique<SyncBurst>(*sources[source], readings, [this, source] {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_tellings[source] = true;
            }
            m_told.notify_all();
        }));
        controls.push_back(m_bursts.back().get());
    }
    m_driver = std::make_unique<SyncDriver>(engine, controls, *this, plan, std::move(readings));
}

void ThreadSyncLoop::RunWhilePending()
{
    auto nextTick = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (m_driver->Pending()) {
        std::vector<bool> told;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_told.wait_until(lock, nextTick, [this] {
                for (const bool telling : m_tellings) {
                    if (telling) {
                        return true;
                    }
                }
                return false;
            });
            told.swap(m_tellings);
            m_tellings.assign(told.size(), false);
        }
        for (std::size_t source = 0; source < told.size(); ++source) {
            if (told[source]) {
                m_driver->OnBurstTold(source);
            }
        }
        if (std::chrono::steady_clock::now() >= nextTick) {
            m_driver->OnTick();
            nextTick += std::chrono::seconds(1);
        }
    }
}

void ThreadSyncLoop::PassTime(std::chrono::milliseconds passed)
{
    std::vector<std::size_t> due;
    for (auto& [source, left] : m_armed) {
        left -= passed;
        if (left.count() <= 0) {
            due.push_back(source);
        }
    }
    for (const std::size_t source : due) {
        m_armed.erase(source);
        m_driver->OnSyncDue(source);
    }
}

void ThreadSyncLoop::Arm(std::size_t source, std::chrono::milliseconds after)
{
    m_armed[source] = after;
}

void ThreadSyncLoop::Cancel(std::size_t source)
{
    m_armed.erase(source);
}
