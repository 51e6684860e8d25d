// A time server whose measurements the test writes in advance: answers,
// silence, refusals and kisses of death, each of which may be held back
// until the test releases it, as a slow server would. A measurement past
// the script is silence.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "clock/sync/OffsetSource.h"

class ScriptedOffsetSource final : public OffsetSource {
public:
    void Answer(double offset, double delay = 0.001, bool held = false)
    {
        Measurement step = Sent();
        step.result = Measurement::Result::kAnswered;
        step.offset = offset;
        step.delay = delay;
        Queue(step, held);
    }
    void Silence(bool held = false) { Queue(Sent(), held); }
    // No request could be sent: no route, no such host.
    void Unreachable()
    {
        Measurement step;
        step.packets = 0;
        Queue(step, false);
    }
    void Refusal()
    {
        Measurement step = Sent();
        step.result = Measurement::Result::kRefused;
        Queue(step, false);
    }
    void Kiss(std::uint32_t code)
    {
        Measurement step = Sent();
        step.result = Measurement::Result::kKissOfDeath;
        step.kissCode = code;
        Queue(step, false);
    }
    void Release()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int Measurements() const { return m_measurements; }

    Measurement Measure(const std::atomic<bool>& abandon) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_measurements;
        if (m_script.empty()) {
            return Sent();
        }
        const Step step = m_script.front();
        m_script.pop_front();
        if (step.held) {
            while (!m_released && !abandon) {
                m_changed.wait_for(lock, std::chrono::milliseconds(10));
            }
            m_released = false;
            if (abandon) {
                return Sent();
            }
        }
        return step.measured;
    }

private:
    struct Step {
        Measurement measured;
        bool held;
    };
    // One request sent, no answer.
    static Measurement Sent()
    {
        Measurement sent;
        sent.packets = 1;
        return sent;
    }
    void Queue(const Measurement& measured, bool held)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_script.push_back(Step{measured, held});
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Step> m_script;
    bool m_released = false;
    std::atomic<int> m_measurements{0};
};
