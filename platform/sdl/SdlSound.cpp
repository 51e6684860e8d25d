// Sound output through SDL2's audio: one device, opened on first use. Each
// sound is decoded and converted to the device's format on a thread of the
// player's own, so that a long sound never holds up the window, then queued
// in place of whatever was still queued.
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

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

std::uint32_t FrameBytes(const SDL_AudioSpec& layout)
{
    return static_cast<std::uint32_t>(SDL_AUDIO_BITSIZE(layout.format) / 8 * layout.channels);
}

// image as samples in the device's format: nothing when it does not play.
std::vector<Uint8> Convert(const SoundImage& image, const SDL_AudioSpec& device)
{
    const auto playable = PlayableWaveImage(image->data(), image->size());
    if (!playable) {
        return {};
    }
    SDL_AudioSpec sound{};
    Uint8* decoded = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(playable->data(), static_cast<int>(playable->size())),
                       1, &sound, &decoded, &length)
        == nullptr) {
        return {};
    }
    const std::unique_ptr<Uint8, SdlFree> samples(decoded);
    const std::uint64_t usable =
        ConvertibleInputBytes(length, FrameBytes(sound), static_cast<std::uint32_t>(sound.freq),
                              FrameBytes(device), static_cast<std::uint32_t>(device.freq));
    // Queued in another format than the device's, a sound plays at the
    // wrong pitch and length.
    const std::unique_ptr<SDL_AudioStream, StreamFree> stream(
        SDL_NewAudioStream(sound.format, sound.channels, sound.freq, device.format,
                           device.channels, device.freq));
    if (usable == 0 || !stream
        || SDL_AudioStreamPut(stream.get(), decoded, static_cast<int>(usable)) != 0
        || SDL_AudioStreamFlush(stream.get()) != 0) {
        return {};
    }
    std::vector<Uint8> converted(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())));
    const int got = SDL_AudioStreamGet(stream.get(), converted.data(),
                                       static_cast<int>(converted.size()));
    converted.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return converted;
}

class SdlSoundPlayer final : public SoundPlayer {
public:
    ~SdlSoundPlayer() override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_ending = true;
            m_pending.reset();
        }
        m_changed.notify_all();
        if (m_converter.joinable()) {
            m_converter.join();
        }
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
        const std::lock_guard<std::mutex> lock(m_mutex);
        // A new sound stops the one still playing, whether or not it plays.
        ++m_generation;
        SDL_ClearQueuedAudio(m_device);
        m_pending = image;
        m_changed.notify_all();
    }

    void Stop() override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        m_pending.reset();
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
        m_converter = std::thread([this] { ConvertAndQueue(); });
        return true;
    }

    // The converter's thread: the latest sound asked for, converted, and
    // queued unless another was asked for or the sound stopped meanwhile.
    void ConvertAndQueue()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_ending || m_pending; });
            if (m_ending) {
                return;
            }
            const SoundImage image = std::move(m_pending);
            m_pending.reset();
            const unsigned generation = m_generation;
            lock.unlock();
            const std::vector<Uint8> converted = Convert(image, m_deviceFormat);
            lock.lock();
            if (generation == m_generation && !converted.empty()) {
                SDL_QueueAudio(m_device, converted.data(), static_cast<Uint32>(converted.size()));
            }
        }
    }

    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_deviceFormat{};  // fixed once the device is open
    bool m_failed = false;           // no audio here: every sound is silent
    std::mutex m_mutex;
    std::condition_variable m_changed;
    SoundImage m_pending;       // the sound to convert next
    unsigned m_generation = 0;  // counts each Play and Stop
    bool m_ending = false;
    std::thread m_converter;
};

}  // namespace

SoundPlayer& SystemSoundPlayer()
{
    static SdlSoundPlayer player;
    return player;
}

}  // namespace platform
