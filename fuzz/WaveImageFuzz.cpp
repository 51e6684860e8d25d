// Any bytes as a sound file: what the check lets through never lists a chunk
// past its end, grows by no more than the pad byte of a chunk it moves, is
// a format chunk then a data chunk that is not empty, and passes the check
// again unchanged; the check without the copy says the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    Require(image.size() <= size + 1 && image.size() >= 12);
    Require(std::uint64_t{Read32(image.data() + 4)} + 8 == image.size());
    std::size_t at = 12;
    int chunks = 0;
    while (at + 8 <= image.size()) {
        const std::uint32_t chunkSize = Read32(image.data() + at + 4);
        Require(at + 8 + std::uint64_t{chunkSize} <= image.size());
        Require(std::memcmp(image.data() + at, chunks == 0 ? "fmt " : "data", 4) == 0);
        Require(chunks == 0 || chunkSize > 0);
        ++chunks;
        at += 8 + chunkSize + (chunkSize & 1u);
    }
    Require(chunks == 2);
    const auto again = platform::PlayableWaveImage(image.data(), image.size());
    Require(again && *again == image);
    return 0;
}
