#include "tests/support/SimulatedLoop.h"

#include <algorithm>

#include "clock/sync/BurstInbox.h"

class SimulatedLoop::Burst final : public BurstControl {
public:
    Burst(SimulatedLoop& loop, std::size_t source) : m_loop(loop), m_source(source) {}

    bool Start(const BurstPlan& plan) override
    {
        if (m_inbox.Pending()) {
            return false;
        }
        m_inbox.Open();
        m_answerTold = false;
        m_plan = plan;
        m_queries.emplace(plan);
        ++m_burst;
        m_query = 0;
        m_started = m_loop.m_now;
        SendAt(m_loop.m_now);
        return true;
    }
    bool Pending() const override { return m_inbox.Pending(); }
    bool Untaken() override { return m_inbox.Untaken(); }
    BurstTaken Take() override { return m_inbox.Take(); }
    void WaitForAnswer(std::chrono::nanoseconds limit) override
    {
        const double deadline = m_loop.m_awakeAfter(m_loop.m_now, limit);
        while (!m_inbox.AnswerOrEnd()) {
            if (!m_loop.RunNext(deadline, false)) {
                m_loop.m_now = std::max(m_loop.m_now, deadline);
                return;
            }
        }
    }
    double Started() const { return m_started; }

private:
    void SendAt(double t)
    {
        m_loop.At(t, false, [this] {
            const Queried queried = m_loop.m_query(m_source, m_burst, m_query, m_loop.m_now);
            ++m_query;
            m_loop.At(std::max(queried.arrived, m_loop.m_now), false,
                      [this, sample = queried.sample] { Came(sample); });
        });
    }
    void Came(const SyncSample& sample)
    {
        const bool answered = sample.measured.result == Measurement::Result::kAnswered;
        m_queries->Asked(sample.measured);
        m_inbox.Put(sample);
        // As SyncBurst tells them: the first answer at once, then the end.
        if (answered && !m_answerTold) {
            m_answerTold = true;
            Tell();
        }
        if (!m_queries->MayAsk()) {
            m_inbox.End();
            Tell();
            return;
        }
        const double next = m_loop.m_awakeAfter(
            m_started, std::chrono::nanoseconds(m_plan.spacing) * static_cast<int>(m_query));
        SendAt(std::max(next, m_loop.m_now));
    }
    void Tell()
    {
        m_loop.At(m_loop.m_now, true, [this] { m_loop.m_driver->OnBurstTold(m_source); });
    }

    SimulatedLoop& m_loop;
    const std::size_t m_source;
    BurstPlan m_plan;
    std::optional<BurstQueries> m_queries;
    int m_burst = -1;
    unsigned m_query = 0;
    double m_started = 0.0;
    BurstInbox m_inbox;
    bool m_answerTold = false;
};

class SimulatedLoop::Timers final : public SyncTimers {
public:
    explicit Timers(SimulatedLoop& loop) : m_loop(loop) {}

    void Arm(std::size_t source, std::chrono::milliseconds after) override
    {
        Cancel(source);
        m_armedAt[source] = m_loop.m_now;
        m_armed[source] = m_loop.At(m_loop.m_awakeAfter(m_loop.m_now, after), true, [this, source] {
            m_armed.erase(source);
            m_armedAt.erase(source);
            m_loop.m_driver->OnSyncDue(source);
        });
    }
    void Cancel(std::size_t source) override
    {
        const auto armed = m_armed.find(source);
        if (armed != m_armed.end()) {
            m_loop.Drop(armed->second);
            m_armed.erase(armed);
            m_armedAt.erase(source);
        }
    }
    std::optional<double> ArmedAt(std::size_t source) const
    {
        const auto armed = m_armedAt.find(source);
        return armed == m_armedAt.end() ? std::nullopt : std::optional<double>(armed->second);
    }

private:
    SimulatedLoop& m_loop;
    std::map<std::size_t, EventKey> m_armed;
    std::map<std::size_t, double> m_armedAt;
};

SimulatedLoop::SimulatedLoop(SyncEngine& engine, std::size_t sources, Reader read,
                             AwakeAfter awakeAfter, Query query, BurstPlan plan)
    : m_read(std::move(read)),
      m_awakeAfter(std::move(awakeAfter)),
      m_query(std::move(query)),
      m_timers(std::make_unique<Timers>(*this))
{
    std::vector<BurstControl*> controls;
    for (std::size_t source = 0; source < sources; ++source) {
        m_bursts.push_back(std::make_unique<Burst>(*this, source));
        controls.push_back(m_bursts.back().get());
    }
    m_driver = std::make_unique<SyncDriver>(engine, controls, *m_timers, plan,
                                            [this] { return m_read(m_now); });
}

SimulatedLoop::~SimulatedLoop() = default;

void SimulatedLoop::RunUntil(double t)
{
    while (RunNext(t, true)) {
    }
    m_now = std::max(m_now, t);
}

double SimulatedLoop::BurstStarted(std::size_t source) const
{
    return m_bursts[source]->Started();
}

bool SimulatedLoop::BurstPending(std::size_t source) const
{
    return m_bursts[source]->Pending();
}

std::optional<double> SimulatedLoop::TimerArmedAt(std::size_t source) const
{
    return m_timers->ArmedAt(source);
}

SimulatedLoop::EventKey SimulatedLoop::At(double t, bool loopOnly, std::function<void()> run)
{
    const EventKey key{t, m_posted++};
    m_events.emplace(key, Event{loopOnly, std::move(run)});
    return key;
}

bool SimulatedLoop::RunNext(double t, bool loopRuns)
{
    for (auto event = m_events.begin(); event != m_events.end() && event->first.first <= t;
         ++event) {
        if (event->second.loopOnly && !loopRuns) {
            continue;
        }
        m_now = std::max(m_now, event->first.first);
        const std::function<void()> run = std::move(event->second.run);
        m_events.erase(event);
        run();
        return true;
    }
    return false;
}
