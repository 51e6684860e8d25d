// Sound output through the multimedia library's PlaySoundA, which reads the
// image in place while it plays: the checked copy is kept until the sound
// is stopped or replaced.
#include <windows.h>
#include <mmsystem.h>

#include "platform/Sound.h"
#include "platform/WaveImage.h"

namespace platform {

namespace {

class Win32SoundPlayer final : public SoundPlayer {
public:
    ~Win32SoundPlayer() override { Stop(); }

    void Play(const SoundImage& image) override
    {
        Stop();
        if (!image) {
            return;
        }
        auto playable = PlayableWaveImage(image->data(), image->size());
        if (!playable) {
            return;
        }
        m_playing = std::move(*playable);
        PlaySoundA(reinterpret_cast<LPCSTR>(m_playing.data()), nullptr,
                   SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
    }

    void Stop() override
    {
        // Returns once the sound has stopped reading the image.
        PlaySoundA(nullptr, nullptr, 0);
        m_playing = std::vector<std::uint8_t>();
    }

    // Asked once, not at each tick that reads Silent.
    void Probe() override { m_silent = waveOutGetNumDevs() == 0; }
    bool Silent() const override { return m_silent; }

private:
    std::vector<std::uint8_t> m_playing;
    bool m_silent = false;
};

}  // namespace

SoundPlayer& SystemSoundPlayer()
{
    static Win32SoundPlayer player;
    return player;
}

bool IsPlayableSound(const std::uint8_t* bytes, std::size_t size)
{
    return IsPlayableWave(bytes, size);
}

}  // namespace platform
