#include "platform/WaveImage.h"

#include <algorithm>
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

std::uint16_t ReadLittleEndian16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// The WAVEFORMAT fields of a "fmt " chunk's first 16 bytes.
bool IsPlayableFormat(const std::uint8_t* format)
{
    const std::uint16_t tag = ReadLittleEndian16(format);
    const std::uint16_t channels = ReadLittleEndian16(format + 2);
    const std::uint32_t rate = ReadLittleEndian32(format + 4);
    const std::uint16_t blockAlign = ReadLittleEndian16(format + 12);
    const std::uint16_t bits = ReadLittleEndian16(format + 14);
    if (channels < 1 || channels > kMaxChannels || rate < kMinSampleRate
        || rate > kMaxSampleRate || blockAlign == 0) {
        return false;
    }
    // PCM, IEEE float, A-law, mu-law, extensible: a block is one sample of
    // each channel. Compressed formats have blocks of their own.
    const bool uncompressed = tag == 1 || tag == 3 || tag == 6 || tag == 7 || tag == 0xFFFE;
    if (!uncompressed) {
        return true;
    }
    return bits >= 8 && bits <= 64 && bits % 8 == 0 && blockAlign == channels * (bits / 8);
}

// Where the RIFF of image ends, where it says or where the image does; 0
// when the image is no RIFF/WAVE that holds its own header.
std::size_t RiffEnd(const std::uint8_t* image, std::size_t size)
{
    if (size < kRiffHeaderSize || !IsId(image, "RIFF") || !IsId(image + 8, "WAVE")) {
        return 0;
    }
    const std::uint64_t claimed = std::uint64_t{ReadLittleEndian32(image + 4)} + 8;
    const std::size_t end = claimed < size ? static_cast<std::size_t>(claimed) : size;
    return end < kRiffHeaderSize ? 0 : end;
}

// Calls visit(offset, size) for each chunk before end, its size cut to what
// is left of the RIFF, as a player walks them.
template <typename Visit>
void WalkChunks(const std::uint8_t* image, std::size_t end, Visit&& visit)
{
    std::size_t at = kRiffHeaderSize;
    while (end - at >= kChunkHeaderSize) {
        const std::size_t room = end - at - kChunkHeaderSize;
        std::uint32_t chunkSize = ReadLittleEndian32(image + at + 4);
        if (chunkSize > room) {
            chunkSize = static_cast<std::uint32_t>(room);
        }
        visit(at, chunkSize);
        // Chunks start on even offsets: an odd size is followed by a pad byte.
        at += kChunkHeaderSize + chunkSize + (chunkSize & 1u);
        if (at > end) {
            break;
        }
    }
}

}  // namespace

namespace {

// The chunks a player reads: the first "fmt " (when it is long enough and
// playable) and the first "data" that holds any bytes, wherever they are.
struct PlayedChunks {
    std::size_t format = 0;  // offsets; 0: none
    std::uint32_t formatSize = 0;
    std::size_t data = 0;
    std::uint32_t dataSize = 0;
};

std::optional<PlayedChunks> FindPlayedChunks(const std::uint8_t* image, std::size_t end)
{
    PlayedChunks found;
    bool sawFormat = false;
    bool formatPlayable = false;
    WalkChunks(image, end, [&](std::size_t at, std::uint32_t chunkSize) {
        const std::uint8_t* chunk = image + at;
        if (IsId(chunk, "fmt ") && !sawFormat) {
            sawFormat = true;
            formatPlayable =
                chunkSize >= kPcmFormatSize && IsPlayableFormat(chunk + kChunkHeaderSize);
            found.format = at;
            found.formatSize = chunkSize;
        }
        if (IsId(chunk, "data") && chunkSize > 0 && found.data == 0) {
            found.data = at;
            found.dataSize = chunkSize;
        }
    });
    if (!formatPlayable || found.data == 0) {
        return std::nullopt;
    }
    return found;
}

void AppendChunk(std::vector<std::uint8_t>& out, const std::uint8_t* chunk, std::uint32_t size,
                 bool pad)
{
    out.insert(out.end(), chunk, chunk + 4);
    std::uint8_t sizeBytes[4];
    WriteLittleEndian32(size, sizeBytes);
    out.insert(out.end(), sizeBytes, sizeBytes + 4);
    out.insert(out.end(), chunk + kChunkHeaderSize, chunk + kChunkHeaderSize + size);
    if (pad && (size & 1u) != 0) {
        out.push_back(0);
    }
}

}  // namespace

bool IsPlayableWave(const std::uint8_t* image, std::size_t size)
{
    const std::size_t end = RiffEnd(image, size);
    return end != 0 && FindPlayedChunks(image, end).has_value();
}

std::chrono::milliseconds WaveDuration(const std::uint8_t* image, std::size_t size)
{
    const std::size_t end = RiffEnd(image, size);
    const std::optional<PlayedChunks> chunks = end != 0 ? FindPlayedChunks(image, end)
                                                        : std::nullopt;
    if (!chunks) {
        return std::chrono::milliseconds{0};
    }
    // After the format tag, the channels and the sample rate.
    const std::uint64_t perSecond =
        ReadLittleEndian32(image + chunks->format + kChunkHeaderSize + 8);
    if (perSecond == 0) {
        return std::chrono::milliseconds{0};
    }
    const std::uint64_t millis =
        (std::uint64_t{chunks->dataSize} * 1000 + perSecond - 1) / perSecond;
    return std::chrono::milliseconds{static_cast<std::int64_t>(millis)};
}

std::optional<std::vector<std::uint8_t>> PlayableWaveImage(const std::uint8_t* image,
                                                           std::size_t size)
{
    const std::size_t end = RiffEnd(image, size);
    const std::optional<PlayedChunks> chunks = end != 0 ? FindPlayedChunks(image, end)
                                                        : std::nullopt;
    if (!chunks) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> playable(image, image + kRiffHeaderSize);
    playable.reserve(kRiffHeaderSize + 2 * kChunkHeaderSize + chunks->formatSize + 1
                     + chunks->dataSize);
    AppendChunk(playable, image + chunks->format, chunks->formatSize, true);
    AppendChunk(playable, image + chunks->data, chunks->dataSize, false);
    WriteLittleEndian32(static_cast<std::uint32_t>(playable.size() - 8), playable.data() + 4);
    return playable;
}

std::uint64_t ConvertibleInputBytes(std::uint64_t inputBytes, std::uint32_t inFrameBytes,
                                    std::uint32_t inRate, std::uint32_t outFrameBytes,
                                    std::uint32_t outRate)
{
    if (inFrameBytes == 0 || inRate == 0 || outFrameBytes == 0 || outRate == 0) {
        return 0;
    }
    // Output frames the cap holds, as input frames: rates are at most 2^32,
    // and the cap's frames fewer than 2^27, so nothing overflows.
    const std::uint64_t outFrames = kMaxConvertedSoundBytes / outFrameBytes;
    const std::uint64_t inFrames = outFrames * inRate / outRate;
    const std::uint64_t frames = std::min(inputBytes / inFrameBytes, inFrames);
    return frames * inFrameBytes;
}

}  // namespace platform
