// Any bytes as a sound file: what the check lets through never lists a chunk
// past its end, never grows, and passes the check again unchanged; the check
// without the copy says the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/WaveImage.h"

namespace {

std::uint32_t Read32(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8)
        | (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
}

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto playable = platform::PlayableWaveImage(data, size);
    Require(platform::IsPlayableWave(data, size) == playable.has_value());
    if (!playable) {
        return 0;
    }
    const std::vector<std::uint8_t>& image = *playable;
    Require(image.size() <= size && image.size() >= 12);
    Require(std::uint64_t{Read32(image.data() + 4)} + 8 == image.size());
    std::size_t at = 12;
    while (at + 8 <= image.size()) {
        const std::uint32_t chunkSize = Read32(image.data() + at + 4);
        Require(at + 8 + std::uint64_t{chunkSize} <= image.size());
        at += 8 + chunkSize + (chunkSize & 1u);
    }
    const auto again = platform::PlayableWaveImage(image.data(), image.size());
    Require(again && *again == image);
    return 0;
}
