// Whether an alarm's sound is playing, from when it started and how long
// it lasts on the boot-time clock: what the tip and the menu tell, and
// what Space, a click or "Stop sound" may end. Pure: the ticks give it
// their readings.
//
//   run.Started(now, 1500ms);  run.Playing() == true
//   run.Tick(now + 2s);        run.Playing() == false
#pragma once

#include <chrono>
#include <optional>

class SoundRun {
public:
    // A sound began at now, lasting length; a length of 0 (a sound that
    // cannot play, told at start-up) plays nothing.
    void Started(std::chrono::nanoseconds now, std::chrono::milliseconds length)
    {
        m_ends.reset();
        if (length.count() > 0) {
            m_ends = now + length;
        }
    }
    // A tick at now: the sound has ended once its length is over.
    void Tick(std::chrono::nanoseconds now)
    {
        if (m_ends && now >= *m_ends) {
            m_ends.reset();
        }
    }
    void Stopped() { m_ends.reset(); }
    bool Playing() const { return m_ends.has_value(); }

private:
    std::optional<std::chrono::nanoseconds> m_ends;  // on the boot clock
};
