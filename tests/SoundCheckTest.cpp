// What the start-up check says of a sound is what the player does with
// it: each WAVE variant is checked through SDL's own decoder, as the
// player plays it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Sound.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF wants it: 22050, 0x5622, goes out as 22 56. Bits above the sixteenth are
// dropped, which Put32 relies on being harmless.
void Put16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The id must have at least four characters, as four are copied without a check.
void Chunk(Bytes& out, const char* id, const Bytes& body)
{
    out.insert(out.end(), id, id + 4);
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // Chunks start at even offsets, so an odd body gets a padding byte. The size written above
    // does not count it.
    if (body.size() % 2 != 0) {
        out.push_back(0);
    }
}

// A WAVEFORMATEX: 16 bytes, then cbSize and what follows it when extra is
// given. A block is a sample of each channel unless block is given.
Bytes Format(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits,
             const Bytes* extra = nullptr, std::uint16_t block = 0)
{
    const std::uint32_t rate = 22050;
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes. Compressed formats state 0 bits, which would make
    // this 0, so their rows pass a block size.
    const std::uint16_t align = block != 0 ? block : static_cast<std::uint16_t>(channels * bits / 8);
    Bytes format;
    Put16(format, tag);
    Put16(format, channels);
    Put32(format, rate);
    Put32(format, rate * align);
    Put16(format, align);
    Put16(format, bits);
    // A null extra and an empty one differ: null leaves a 16-byte chunk without cbSize, while
    // empty writes cbSize 0 and makes it 18.
    if (extra != nullptr) {
        Put16(format, static_cast<std::uint16_t>(extra->size()));
        format.insert(format.end(), extra->begin(), extra->end());
    }
    return format;
}

// WAVEFORMATEXTENSIBLE's 22 bytes: valid bits, channel mask, sub-format.
Bytes Extensible(std::uint16_t subFormat, std::uint16_t bits)
{
    Bytes extra;
    Put16(extra, bits);
    Put32(extra, 0x3);  // front left and right
    // The sub-format's tag is the first two bytes of its GUID, and the fixed tail completes the
    // 16. With the 2 and 4 bytes before it that makes 22.
    Put16(extra, subFormat);
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    extra.insert(extra.end(), guidTail, guidTail + 14);
    return extra;
}

// The flags only change the order of chunks: a reader that assumes fmt comes first, or stops at
// the first data chunk, would miss the samples.
Bytes Wave(const Bytes& format, std::size_t dataBytes, bool dataFirst = false,
           bool emptyDataFirst = false)
{
    Bytes chunks;
    const Bytes data(dataBytes, 0x11);
    if (dataFirst) {
        Chunk(chunks, "data", data);
    }
    Chunk(chunks, "fmt ", format);
    if (emptyDataFirst) {
        Chunk(chunks, "data", Bytes());
    }
    if (!dataFirst) {
        Chunk(chunks, "data", data);
    }
    Bytes image{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header but counts the WAVE mark. For 400 bytes of
    // 8-bit PCM it is 4 + (8 + 16) + (8 + 400) = 436.
    Put32(image, static_cast<std::uint32_t>(4 + chunks.size()));
    image.insert(image.end(), {'W', 'A', 'V', 'E'});
    image.insert(image.end(), chunks.begin(), chunks.end());
    return image;
}

struct SoundRow {
    const char* name;
    Bytes image;
    bool plays;
};

TEST(SoundCheckTest, TheCheckTakesWhatThePlayerPlays)
{
    const Bytes pcmGuid = Extensible(1, 16);
    const Bytes floatGuid = Extensible(3, 32);
    const Bytes otherGuid = Extensible(0x55, 16);
    const Bytes noExtra;
    // Except in the last row the data is a whole number of blocks, such as 650 / 65 = 10 for GSM,
    // so a refusal is due to the format and not to a cut-off sample. The last row has 2 bytes
    // where a frame takes 4.
    const SoundRow rows[] = {
        {"PCM 8-bit", Wave(Format(1, 1, 8), 400), true},
        {"PCM 16-bit stereo", Wave(Format(1, 2, 16), 400), true},
        {"PCM 24-bit", Wave(Format(1, 2, 24), 600), true},
        {"PCM 32-bit", Wave(Format(1, 2, 32), 800), true},
        {"PCM 64-bit", Wave(Format(1, 2, 64), 1600), false},
        {"IEEE float 32-bit", Wave(Format(3, 2, 32), 800), true},
        {"IEEE float 64-bit", Wave(Format(3, 2, 64), 1600), false},
        {"IEEE float 16-bit", Wave(Format(3, 2, 16), 400), false},
        {"A-law 8-bit", Wave(Format(6, 1, 8), 400), true},
        {"A-law 16-bit", Wave(Format(6, 1, 16), 400), false},
        {"mu-law 8-bit", Wave(Format(7, 1, 8), 400), true},
        {"GSM 6.10", Wave(Format(0x31, 1, 0, &noExtra, 65), 650), false},
        {"MP3", Wave(Format(0x55, 2, 0, &noExtra, 1), 400), false},
        {"extensible PCM", Wave(Format(0xFFFE, 2, 16, &pcmGuid), 400), true},
        {"extensible float", Wave(Format(0xFFFE, 2, 32, &floatGuid), 800), true},
        {"extensible, another sub-format", Wave(Format(0xFFFE, 2, 16, &otherGuid), 400), false},
        {"extensible without its extra bytes", Wave(Format(0xFFFE, 2, 16, &noExtra), 400), false},
        {"data before fmt", Wave(Format(1, 2, 16), 400, true), true},
        {"an empty data chunk before the real one", Wave(Format(1, 2, 16), 400, false, true), true},
        {"less than one frame", Wave(Format(1, 2, 16), 2), false},
    };
    for (const SoundRow& row : rows) {
        // The row's name is printed on failure, and the loop goes on, so one run shows every
        // variant that differs.
        EXPECT_EQ(platform::IsPlayableSound(row.image.data(), row.image.size()), row.plays)
            << row.name;
    }
}

}  // namespace
