// The check every sound passes before a player sees it: the RIFF/WAVE
// structure of an in-memory image, with every size cut to what the image
// really holds, so that no header can make playback read past its end.
//
//   auto playable = PlayableWaveImage(file.data(), file.size());
//   if (playable) PlaySoundA(playable->data(), ...);
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// The formats a sound may declare. Outside them a player cannot honestly
// play it: a 1 Hz sample rate, converted for a 44.1 kHz device, would take
// gigabytes for a file of a few kilobytes.
constexpr std::uint32_t kMinSampleRate = 1000;
constexpr std::uint32_t kMaxSampleRate = 384000;
constexpr std::uint16_t kMaxChannels = 8;

// The image as a player reads it: the RIFF header, its first "fmt " chunk
// and its first "data" chunk that holds any bytes, in that order whatever
// their order in the image, each size cut to what the image holds (a chunk
// that claims more is cut to what is left of the RIFF); nothing when the
// image is not a WAVE with a "fmt " chunk of at least 16 bytes and a "data"
// chunk that is not empty, or when its first
// "fmt " declares a rate or a channel count outside the limits above, or,
// for the uncompressed formats (PCM, IEEE float, A-law, mu-law, extensible),
// a sample size that is not whole bytes of 8 to 64 bits or a block
// alignment other than a sample of each channel.
std::optional<std::vector<std::uint8_t>> PlayableWaveImage(const std::uint8_t* image,
                                                           std::size_t size);

// Whether PlayableWaveImage gives an image for these bytes, without the copy.
bool IsPlayableWave(const std::uint8_t* image, std::size_t size);

// How long the sound plays: its data chunk over the format's declared bytes
// a second, rounded up; zero where PlayableWaveImage gives nothing or the
// format declares no bytes a second.
std::chrono::milliseconds WaveDuration(const std::uint8_t* image, std::size_t size);

// The converted sound a player queues at most: 64 MiB, six minutes at
// 44.1 kHz in 16-bit stereo. A longer sound plays its beginning.
constexpr std::uint64_t kMaxConvertedSoundBytes = std::uint64_t{64} << 20;

// How many of a sound's decoded bytes (inputBytes, frames of inFrameBytes
// at inRate) to convert to frames of outFrameBytes at outRate so that the
// result stays within kMaxConvertedSoundBytes: whole frames, and all of
// them when the sound is short enough; 0 for a format without frames.
std::uint64_t ConvertibleInputBytes(std::uint64_t inputBytes, std::uint32_t inFrameBytes,
                                    std::uint32_t inRate, std::uint32_t outFrameBytes,
                                    std::uint32_t outRate);

}  // namespace platform
