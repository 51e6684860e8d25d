// Sound output: whole in-memory WAVE images, played asynchronously.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

using SoundImage = std::shared_ptr<const std::vector<std::uint8_t>>;

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts image and returns at once; a sound still playing stops. An
    // image that is not a playable WAVE (see PlayableWaveImage) is silent.
    // The player keeps what it needs of image until the sound has ended.
    virtual void Play(const SoundImage& image) = 0;
    // Stops the sound playing, if any.
    virtual void Stop() = 0;
    // Finds out, without waiting, whether there is a sound output, for
    // Silent to tell before the first sound.
    virtual void Probe() {}
    // Whether the system has said it has no sound output: every sound is
    // silent. Safe from any thread.
    virtual bool Silent() const { return false; }
};

// The system's sound output; the device opens when the first sound plays.
SoundPlayer& SystemSoundPlayer();

// Whether the system's player plays these bytes: on Linux, a WAVE that
// passes the check and that SDL decodes to samples it can convert; on
// Windows, a WAVE that passes the check (PlaySound decides the rest).
bool IsPlayableSound(const std::uint8_t* bytes, std::size_t size);

}  // namespace platform
