#include "platform/WaveImage.h"

#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kRiffHeaderSize = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t kChunkHeaderSize = 8;  // id, size
constexpr std::uint32_t kPcmFormatSize = 16;

std::uint32_t ReadLittleEndian32(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8)
        | (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
}

void WriteLittleEndian32(std::uint32_t value, std::uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

bool IsId(const std::uint8_t* bytes, const char* id)
{
    return std::memcmp(bytes, id, 4) == 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> PlayableWaveImage(const std::uint8_t* image,
                                                           std::size_t size)
{
    if (size < kRiffHeaderSize || !IsId(image, "RIFF") || !IsId(image + 8, "WAVE")) {
        return std::nullopt;
    }
    // The RIFF ends where its size says, or where the image does.
    const std::uint64_t claimed = std::uint64_t{ReadLittleEndian32(image + 4)} + 8;
    const std::size_t end = claimed < size ? static_cast<std::size_t>(claimed) : size;
    if (end < kRiffHeaderSize) {
        return std::nullopt;  // a RIFF too short to hold its own header
    }
    std::vector<std::uint8_t> playable(image, image + end);
    WriteLittleEndian32(static_cast<std::uint32_t>(end - 8), playable.data() + 4);

    bool hasFormat = false;
    bool hasData = false;
    std::size_t at = kRiffHeaderSize;
    while (end - at >= kChunkHeaderSize) {
        std::uint8_t* chunk = playable.data() + at;
        const std::size_t room = end - at - kChunkHeaderSize;
        std::uint32_t chunkSize = ReadLittleEndian32(chunk + 4);
        if (chunkSize > room) {
            chunkSize = static_cast<std::uint32_t>(room);
            WriteLittleEndian32(chunkSize, chunk + 4);
        }
        hasFormat = hasFormat || (IsId(chunk, "fmt ") && chunkSize >= kPcmFormatSize);
        hasData = hasData || IsId(chunk, "data");
        // Chunks start on even offsets: an odd size is followed by a pad byte.
        at += kChunkHeaderSize + chunkSize + (chunkSize & 1u);
        if (at > end) {
            break;
        }
    }
    if (!hasFormat || !hasData) {
        return std::nullopt;
    }
    return playable;
}

}  // namespace platform
