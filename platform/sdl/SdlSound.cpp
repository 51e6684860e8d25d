// Sound output through SDL2's audio: one device, opened at the first sound
// on a thread of the player's own, where each sound is also decoded and
// converted to the device's format and queued in place of whatever was
// still queued: neither a long sound nor a sound server that never answers
// holds up the window. Asked beforehand whether there is a device, the
// thread opens it once to see, and closes it again until a sound needs it:
// an open device costs its thread's wake-ups all day.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Application.h"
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

// The format the device is asked for; SDL may give another.
constexpr int kDeviceRate = 44100;
constexpr SDL_AudioFormat kDeviceFormat = AUDIO_S16SYS;
constexpr Uint8 kDeviceChannels = 2;

// A sound as SDL decodes it, through the check every sound passes.
struct Decoded {
    SDL_AudioSpec format{};
    std::unique_ptr<Uint8, SdlFree> samples;
    Uint32 length = 0;  // bytes of samples
};

std::optional<Decoded> Decode(const std::uint8_t* bytes, std::size_t size)
{
    const auto playable = PlayableWaveImage(bytes, size);
    if (!playable) {
        return std::nullopt;
    }
    Decoded decoded;
    Uint8* samples = nullptr;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(playable->data(), static_cast<int>(playable->size())),
                       1, &decoded.format, &samples, &decoded.length)
        == nullptr) {
        return std::nullopt;
    }
    decoded.samples.reset(samples);
    return decoded;
}

// image as samples in the device's format: nothing when it does not play.
std::vector<Uint8> Convert(const SoundImage& image, const SDL_AudioSpec& device)
{
    const std::optional<Decoded> decoded = Decode(image->data(), image->size());
    if (!decoded) {
        return {};
    }
    const SDL_AudioSpec& sound = decoded->format;
    const Uint32 length = decoded->length;
    const std::uint64_t usable =
        ConvertibleInputBytes(length, FrameBytes(sound), static_cast<std::uint32_t>(sound.freq),
                              FrameBytes(device), static_cast<std::uint32_t>(device.freq));
    // Queued in another format than the device's, a sound plays at the
    // wrong pitch and length.
    const std::unique_ptr<SDL_AudioStream, StreamFree> stream(
        SDL_NewAudioStream(sound.format, sound.channels, sound.freq, device.format,
                           device.channels, device.freq));
    if (usable == 0 || !stream
        || SDL_AudioStreamPut(stream.get(), decoded->samples.get(), static_cast<int>(usable)) != 0
        || SDL_AudioStreamFlush(stream.get()) != 0) {
        return {};
    }
    std::vector<Uint8> converted(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())));
    const int got = SDL_AudioStreamGet(stream.get(), converted.data(),
                                       static_cast<int>(converted.size()));
    converted.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return converted;
}

// What the player shares with its thread, which may outlive it: a device
// that never answers keeps the thread in SDL_OpenAudioDevice, and the
// program ends without waiting for it.
struct PlayerState {
    std::mutex mutex;
    std::condition_variable changed;
    SoundImage pending;        // the sound to convert next
    unsigned generation = 0;   // counts each Play and Stop
    bool ending = false;
    bool finished = false;     // the thread has let go of the device
    std::atomic<SDL_AudioDeviceID> device{0};  // 0 until the thread opened it
    std::atomic<bool> noDevice{false};         // the thread found none
    SDL_AudioSpec deviceFormat{};              // fixed once the device is open
};

// Opens the device, on the player's thread: a sound server that never
// answers holds this call, never the window. 0 when there is none.
SDL_AudioDeviceID OpenDevice(SDL_AudioSpec& format)
{
    // SDL's own SIGTERM and SIGINT handlers would queue a quit event
    // that nothing reads, and the signals would no longer end the clock.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportDiagnostic(std::string("no sound output (") + SDL_GetError() + "); alarms are silent");
        return 0;
    }
    SDL_AudioSpec desired{};
    desired.freq = kDeviceRate;
    desired.format = kDeviceFormat;
    desired.channels = kDeviceChannels;
    desired.samples = 4096;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &desired, &format, 0);
    if (device == 0) {
        ReportDiagnostic(std::string("no sound device (") + SDL_GetError() + "); alarms are silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    SDL_PauseAudioDevice(device, 0);
    return device;
}

void CloseDevice(SDL_AudioDeviceID device)
{
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The player's thread: the device opened at the first sound (or, asked
// only whether there is one, opened and closed again until then), then the
// latest sound asked for, converted, and queued unless another was asked
// for or the sound stopped meanwhile.
void ConvertAndQueue(const std::shared_ptr<PlayerState>& state)
{
    SDL_AudioSpec format{};
    SDL_AudioDeviceID device = OpenDevice(format);
    std::unique_lock<std::mutex> lock(state->mutex);
    state->noDevice = device == 0;
    if (device != 0 && !state->pending && !state->ending) {
        CloseDevice(device);
        device = 0;
    } else {
        state->deviceFormat = format;
        state->device = device;
    }
    const bool found = !state->noDevice;
    for (;;) {
        state->changed.wait(lock, [&state] { return state->ending || state->pending; });
        if (state->ending || !found) {
            break;  // with no device, every sound is silent
        }
        if (device == 0) {
            // Opened at the first sound, as the window never waits on it.
            lock.unlock();
            device = OpenDevice(format);
            lock.lock();
            state->deviceFormat = format;
            state->device = device;
            state->noDevice = device == 0;
            if (device == 0) {
                break;
            }
        }
        const SoundImage image = std::move(state->pending);
        state->pending.reset();
        const unsigned generation = state->generation;
        lock.unlock();
        const std::vector<Uint8> converted = Convert(image, format);
        lock.lock();
        if (generation == state->generation && !converted.empty()) {
            SDL_QueueAudio(device, converted.data(), static_cast<Uint32>(converted.size()));
        }
    }
    if (device != 0) {
        state->device = 0;
        CloseDevice(device);
    }
    state->finished = true;
    state->changed.notify_all();
    // SDL keeps per-thread data for a thread it did not make until told.
    SDL_TLSCleanup();
}

class SdlSoundPlayer final : public SoundPlayer {
public:
    ~SdlSoundPlayer() override
    {
        if (!m_thread.joinable()) {
            return;
        }
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->ending = true;
        m_state->pending.reset();
        m_state->changed.notify_all();
        // Bounded: the program ends on time whatever the sound system does.
        const bool finished = m_state->changed.wait_for(lock, kClosingWait,
                                                        [this] { return m_state->finished; });
        lock.unlock();
        if (finished) {
            m_thread.join();
        } else {
            m_thread.detach();
        }
    }

    void Probe() override
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_thread.joinable()) {
            m_thread = std::thread([state = m_state] { ConvertAndQueue(state); });
        }
    }

    void Play(const SoundImage& image) override
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_thread.joinable()) {
            m_thread = std::thread([state = m_state] { ConvertAndQueue(state); });
        }
        // A new sound stops the one still playing, whether or not it plays.
        ++m_state->generation;
        if (const SDL_AudioDeviceID device = m_state->device) {
            SDL_ClearQueuedAudio(device);
        }
        m_state->pending = image;
        m_state->changed.notify_all();
    }

    void Stop() override
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        ++m_state->generation;
        m_state->pending.reset();
        if (const SDL_AudioDeviceID device = m_state->device) {
            SDL_ClearQueuedAudio(device);
        }
    }

    bool Silent() const override { return m_state->noDevice; }

private:
    static constexpr std::chrono::milliseconds kClosingWait{500};

    const std::shared_ptr<PlayerState> m_state = std::make_shared<PlayerState>();
    std::thread m_thread;
};

}  // namespace

SoundPlayer& SystemSoundPlayer()
{
    static SdlSoundPlayer player;
    return player;
}

bool IsPlayableSound(const std::uint8_t* bytes, std::size_t size)
{
    // What Convert will do with it, short of converting all of it.
    const std::optional<Decoded> decoded = Decode(bytes, size);
    if (!decoded) {
        return false;
    }
    const SDL_AudioSpec& sound = decoded->format;
    const std::unique_ptr<SDL_AudioStream, StreamFree> stream(SDL_NewAudioStream(
        sound.format, sound.channels, sound.freq, kDeviceFormat, kDeviceChannels, kDeviceRate));
    return stream != nullptr && FrameBytes(sound) != 0 && decoded->length >= FrameBytes(sound);
}

}  // namespace platform
