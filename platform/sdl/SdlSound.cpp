// Sound output through SDL2's audio: one device, opened on first use; each
// sound is decoded, converted to the device's format and queued, replacing
// whatever was still queued.
#include <SDL.h>

#include "platform/Sound.h"
#include "platform/WaveImage.h"

namespace platform {

namespace {

struct SdlFree {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};
struct StreamFree {
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};

class SdlSoundPlayer final : public SoundPlayer {
public:
    ~SdlSoundPlayer() override
    {
        if (m_device != 0) {
            SDL_CloseAudioDevice(m_device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    void Play(const SoundImage& image) override
    {
        if (!OpenDevice()) {
            return;
        }
        // A new sound stops the one still playing, whether or not it plays.
        SDL_ClearQueuedAudio(m_device);
        if (!image) {
            return;
        }
        const auto playable = PlayableWaveImage(image->data(), image->size());
        if (!playable) {
            return;
        }
        SDL_AudioSpec sound{};
        Uint8* decoded = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV_RW(SDL_RWFromConstMem(playable->data(), static_cast<int>(playable->size())),
                           1, &sound, &decoded, &length)
            == nullptr) {
            return;
        }
        const std::unique_ptr<Uint8, SdlFree> samples(decoded);
        const auto frameBytes = [](const SDL_AudioSpec& spec) {
            return static_cast<std::uint32_t>(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels);
        };
        const std::uint64_t usable = ConvertibleInputBytes(
            length, frameBytes(sound), static_cast<std::uint32_t>(sound.freq),
            frameBytes(m_deviceFormat), static_cast<std::uint32_t>(m_deviceFormat.freq));
        // Queued in another format than the device's, a sound plays at the
        // wrong pitch and length.
        const std::unique_ptr<SDL_AudioStream, StreamFree> stream(
            SDL_NewAudioStream(sound.format, sound.channels, sound.freq, m_deviceFormat.format,
                               m_deviceFormat.channels, m_deviceFormat.freq));
        if (usable == 0 || !stream
            || SDL_AudioStreamPut(stream.get(), decoded, static_cast<int>(usable)) != 0
            || SDL_AudioStreamFlush(stream.get()) != 0) {
            return;
        }
        std::vector<Uint8> converted(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())));
        const int got = SDL_AudioStreamGet(stream.get(), converted.data(),
                                           static_cast<int>(converted.size()));
        if (got < 0) {
            return;
        }
        SDL_QueueAudio(m_device, converted.data(), static_cast<Uint32>(got));
    }

    void Stop() override
    {
        if (m_device != 0) {
            SDL_ClearQueuedAudio(m_device);
        }
    }

private:
    bool OpenDevice()
    {
        if (m_device != 0) {
            return true;
        }
        // SDL's own SIGTERM and SIGINT handlers would queue a quit event
        // that nothing reads, and the signals would no longer end the clock.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (m_failed || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            m_failed = true;
            return false;
        }
        SDL_AudioSpec desired{};
        desired.freq = 44100;
        desired.format = AUDIO_S16SYS;
        desired.channels = 2;
        desired.samples = 4096;
        m_device = SDL_OpenAudioDevice(nullptr, 0, &desired, &m_deviceFormat, 0);
        if (m_device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_failed = true;
            return false;
        }
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_deviceFormat{};
    bool m_failed = false;  // no audio here: every sound is silent
};

}  // namespace

SoundPlayer& SystemSoundPlayer()
{
    static SdlSoundPlayer player;
    return player;
}

}  // namespace platform
