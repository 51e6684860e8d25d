// A sound player that notes what it is asked to play and to stop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Sound.h"

class RecordingSoundPlayer final : public platform::SoundPlayer {
public:
    // keepAll: note every sound's bytes; otherwise only the count and the
    // last, so that a long test's memory stays flat.
    explicit RecordingSoundPlayer(bool keepAll = true) : m_keepAll(keepAll) {}

    void Play(const platform::SoundImage& image) override
    {
        ++m_plays;
        m_lastBytes.assign(image->begin(), image->end());
        if (m_keepAll) {
            m_played.push_back(m_lastBytes);
        }
        m_last = image;
    }
    void Stop() override { m_stopsWithImageAlive.push_back(!m_last.expired()); }
    bool Silent() const override { return m_silent; }

    std::size_t m_plays = 0;
    std::string m_lastBytes;
    std::vector<std::string> m_played;
    std::vector<bool> m_stopsWithImageAlive;
    std::weak_ptr<const std::vector<std::uint8_t>> m_last;
    bool m_silent = false;  // as a system without a sound device

private:
    const bool m_keepAll;
};
