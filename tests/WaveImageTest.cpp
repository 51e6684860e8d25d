// The check of WAVE images before they play: which images play, and that
// no size in what plays reaches past the image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/WaveImage.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Append32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint32_t Read32(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8)
        | (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

void Chunk(Bytes& bytes, const char* id, const Bytes& body, std::uint32_t claimed)
{
    bytes.insert(bytes.end(), id, id + 4);
    Append32(bytes, claimed);
    bytes.insert(bytes.end(), body.begin(), body.end());
}

void Chunk(Bytes& bytes, const char* id, const Bytes& body)
{
    Chunk(bytes, id, body, static_cast<std::uint32_t>(body.size()));
    if (body.size() % 2 == 1) {
        bytes.push_back(0);  // pad
    }
}

Bytes PcmFormat()
{
    // PCM, 1 channel, 8000 Hz, 16000 bytes/s, block 2, 16 bits.
    return Bytes{1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0};
}

Bytes Riff(const Bytes& chunks, std::uint32_t claimed)
{
    Bytes image{'R', 'I', 'F', 'F'};
    Append32(image, claimed);
    image.insert(image.end(), {'W', 'A', 'V', 'E'});
    image.insert(image.end(), chunks.begin(), chunks.end());
    return image;
}

Bytes Riff(const Bytes& chunks)
{
    return Riff(chunks, static_cast<std::uint32_t>(chunks.size() + 4));
}

Bytes Samples(std::size_t count)
{
    Bytes samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return samples;
}

Bytes ValidPcm()
{
    Bytes chunks;
    Chunk(chunks, "fmt ", PcmFormat());
    Chunk(chunks, "data", Samples(100));
    return Riff(chunks);
}

// Every chunk the image lists, walked as a player would, lies inside it.
void ExpectEveryChunkInside(const Bytes& image)
{
    ASSERT_GE(image.size(), 12u);
    EXPECT_EQ(Read32(image, 4) + 8u, image.size());
    std::size_t at = 12;
    while (at + 8 <= image.size()) {
        const std::uint32_t size = Read32(image, at + 4);
        EXPECT_LE(at + 8 + size, image.size()) << "chunk at " << at;
        at += 8 + size + (size & 1u);
    }
}

struct WaveRow {
    const char* name;
    Bytes image;
    bool plays;
    std::uint32_t dataSize;  // the data chunk's size in what plays
};

std::uint32_t DataSize(const Bytes& image)
{
    std::size_t at = 12;
    while (at + 8 <= image.size()) {
        const std::uint32_t size = Read32(image, at + 4);
        if (std::memcmp(image.data() + at, "data", 4) == 0) {
            return size;
        }
        at += 8 + size + (size & 1u);
    }
    return 0xFFFFFFFF;
}

// The bytes of image's first chunk id that holds any (sizes cut to the
// image, as a player reads them).
Bytes Payload(const Bytes& image, const char* id)
{
    const std::size_t end =
        static_cast<std::size_t>(std::min<std::uint64_t>(image.size(), Read32(image, 4) + std::uint64_t{8}));
    std::size_t at = 12;
    while (at + 8 <= end) {
        const std::uint32_t size =
            std::min<std::uint32_t>(Read32(image, at + 4), static_cast<std::uint32_t>(end - at - 8));
        if (std::memcmp(image.data() + at, id, 4) == 0 && size > 0) {
            return Bytes(image.begin() + static_cast<std::ptrdiff_t>(at + 8),
                         image.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
        }
        at += 8 + size + (size & 1u);
    }
    return Bytes();
}

TEST(WaveImageTest, WhatPlaysAndHowMuch)
{
    const Bytes valid = ValidPcm();
    Bytes truncated = ValidPcm();
    truncated.resize(truncated.size() - 40);  // data claims 100, holds 60

    Bytes overclaimed;
    Chunk(overclaimed, "fmt ", PcmFormat());
    Chunk(overclaimed, "data", Samples(100), 0x7FFFFFF0);
    overclaimed = Riff(overclaimed, 0xFFFFFFFF);  // the RIFF claims 4 GiB too

    // The smallest overreach: one byte past the image's end.
    Bytes oneBytePast;
    Chunk(oneBytePast, "fmt ", PcmFormat());
    Chunk(oneBytePast, "data", Samples(100), 101);
    oneBytePast = Riff(oneBytePast);

    Bytes oddChunks;
    Chunk(oddChunks, "fmt ", PcmFormat());
    Chunk(oddChunks, "LIST", Samples(5));  // odd, padded
    Chunk(oddChunks, "data", Samples(33));
    oddChunks = Riff(oddChunks);

    Bytes dataFirst;
    Chunk(dataFirst, "data", Samples(10));
    Chunk(dataFirst, "fmt ", PcmFormat());
    dataFirst = Riff(dataFirst);

    Bytes emptyDataFirst;
    Chunk(emptyDataFirst, "fmt ", PcmFormat());
    Chunk(emptyDataFirst, "data", Bytes());
    Chunk(emptyDataFirst, "data", Samples(12));
    emptyDataFirst = Riff(emptyDataFirst);

    Bytes onlyEmptyData;
    Chunk(onlyEmptyData, "fmt ", PcmFormat());
    Chunk(onlyEmptyData, "data", Bytes());
    onlyEmptyData = Riff(onlyEmptyData);

    Bytes noFormat;
    Chunk(noFormat, "data", Samples(10));
    noFormat = Riff(noFormat);

    Bytes shortFormat;
    Chunk(shortFormat, "fmt ", Bytes(14, 1));
    Chunk(shortFormat, "data", Samples(10));
    shortFormat = Riff(shortFormat);

    Bytes noData;
    Chunk(noData, "fmt ", PcmFormat());
    noData = Riff(noData);

    Bytes formatCutShort = ValidPcm();
    formatCutShort.resize(12 + 8 + 10);  // fmt claims 16, holds 10; no data

    Bytes riffShorterThanFile = ValidPcm();
    riffShorterThanFile[4] = static_cast<std::uint8_t>(4 + 24 + 8 + 50);  // ends mid-data
    riffShorterThanFile[5] = 0;

    Bytes trailingHeaderPiece = ValidPcm();
    trailingHeaderPiece.insert(trailingHeaderPiece.end(), {'J', 'U', 'N'});
    trailingHeaderPiece[4] = static_cast<std::uint8_t>(trailingHeaderPiece[4] + 3);

    Bytes riffShorterThanItsHeader = ValidPcm();
    riffShorterThanItsHeader[4] = 1;  // claims 9 bytes in all
    riffShorterThanItsHeader[5] = 0;

    Bytes notRiff = ValidPcm();
    notRiff[0] = 'X';
    Bytes notWave = ValidPcm();
    notWave[8] = 'A';
    notWave[9] = 'V';
    notWave[10] = 'I';
    notWave[11] = ' ';

    const WaveRow rows[] = {
        {"valid PCM", ValidPcm(), true, 100},
        {"data cut short", truncated, true, 60},
        {"data and RIFF larger than the file", overclaimed, true, 100},
        {"data one byte larger than the file", oneBytePast, true, 100},
        {"odd chunk sizes", oddChunks, true, 33},
        {"data before fmt", dataFirst, true, 10},
        {"an empty data chunk before the real one", emptyDataFirst, true, 12},
        {"only an empty data chunk", onlyEmptyData, false, 0},
        {"RIFF ends before the file", riffShorterThanFile, true, 50},
        {"a piece of a chunk header at the end", trailingHeaderPiece, true, 100},
        {"no fmt", noFormat, false, 0},
        {"fmt too short", shortFormat, false, 0},
        {"fmt cut short", formatCutShort, false, 0},
        {"no data", noData, false, 0},
        {"RIFF shorter than its own header", riffShorterThanItsHeader, false, 0},
        {"not RIFF", notRiff, false, 0},
        {"RIFF but not WAVE", notWave, false, 0},
        {"header only", Bytes(valid.begin(), valid.begin() + 12), false, 0},
        {"eleven bytes", Bytes(valid.begin(), valid.begin() + 11), false, 0},
        {"zero bytes", Bytes{}, false, 0},
    };
    for (const WaveRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto playable = platform::PlayableWaveImage(row.image.data(), row.image.size());
        ASSERT_EQ(playable.has_value(), row.plays);
        EXPECT_EQ(platform::IsPlayableWave(row.image.data(), row.image.size()), row.plays);
        if (!playable) {
            continue;
        }
        ExpectEveryChunkInside(*playable);
        EXPECT_EQ(DataSize(*playable), row.dataSize);
        EXPECT_LE(playable->size(), row.image.size());
        // The header, then the format and the sound, as the image has them.
        EXPECT_TRUE(std::equal(playable->begin(), playable->begin() + 4, row.image.begin()));
        EXPECT_EQ(std::memcmp(playable->data() + 12, "fmt ", 4), 0);
        EXPECT_EQ(Payload(*playable, "fmt "), Payload(row.image, "fmt "));
        EXPECT_EQ(Payload(*playable, "data"), Payload(row.image, "data"));
        const auto again = platform::PlayableWaveImage(playable->data(), playable->size());
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, *playable);  // a checked image needs no more cuts
    }
    EXPECT_EQ(*platform::PlayableWaveImage(valid.data(), valid.size()), valid);
    // Other chunks are not played, and not kept.
    EXPECT_EQ(platform::PlayableWaveImage(oddChunks.data(), oddChunks.size())->size(),
              12 + 8 + 16 + 8 + 33u);
}

Bytes Format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
             std::uint16_t blockAlign, std::uint16_t bits)
{
    Bytes format;
    format.push_back(static_cast<std::uint8_t>(tag));
    format.push_back(static_cast<std::uint8_t>(tag >> 8));
    format.push_back(static_cast<std::uint8_t>(channels));
    format.push_back(static_cast<std::uint8_t>(channels >> 8));
    Append32(format, rate);
    Append32(format, rate * blockAlign);
    format.push_back(static_cast<std::uint8_t>(blockAlign));
    format.push_back(static_cast<std::uint8_t>(blockAlign >> 8));
    format.push_back(static_cast<std::uint8_t>(bits));
    format.push_back(static_cast<std::uint8_t>(bits >> 8));
    return format;
}

struct FormatRow {
    const char* name;
    Bytes format;
    bool plays;
};

// What a sound may declare: rates, channels, sample sizes and blocks that
// a player can honestly play.
TEST(WaveImageTest, FormatsAPlayerCanPlay)
{
    using platform::kMaxChannels;
    using platform::kMaxSampleRate;
    using platform::kMinSampleRate;
    const FormatRow rows[] = {
        {"PCM 16-bit stereo 44.1 kHz", Format(1, 2, 44100, 4, 16), true},
        {"PCM 8-bit mono 8 kHz", Format(1, 1, 8000, 1, 8), true},
        {"PCM 24-bit 5.1 at 96 kHz", Format(1, 6, 96000, 18, 24), true},
        {"IEEE float 32-bit stereo", Format(3, 2, 48000, 8, 32), true},
        {"mu-law mono", Format(7, 1, 8000, 1, 8), true},
        {"IMA ADPCM: its own blocks", Format(0x11, 1, 22050, 512, 4), true},
        {"the lowest rate", Format(1, 1, kMinSampleRate, 2, 16), true},
        {"the highest rate", Format(1, 2, kMaxSampleRate, 4, 16), true},
        {"eight channels", Format(1, kMaxChannels, 48000, 16, 16), true},
        {"1 Hz", Format(1, 1, 1, 2, 16), false},
        {"below the lowest rate", Format(1, 1, kMinSampleRate - 1, 2, 16), false},
        {"above the highest rate", Format(1, 2, kMaxSampleRate + 1, 4, 16), false},
        {"no channels", Format(1, 0, 44100, 0, 16), false},
        {"no channels, in blocks of its own", Format(0x11, 0, 22050, 512, 4), false},
        {"nine channels", Format(1, kMaxChannels + 1, 44100, 18, 16), false},
        {"12-bit samples", Format(1, 1, 44100, 2, 12), false},
        {"0-bit samples", Format(1, 1, 44100, 1, 0), false},
        {"block of one channel for two", Format(1, 2, 44100, 2, 16), false},
        {"block of zero", Format(0x11, 1, 22050, 0, 4), false},
    };
    for (const FormatRow& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes chunks;
        Chunk(chunks, "fmt ", row.format);
        Chunk(chunks, "data", Samples(64));
        const Bytes image = Riff(chunks);
        EXPECT_EQ(platform::PlayableWaveImage(image.data(), image.size()).has_value(), row.plays);
        EXPECT_EQ(platform::IsPlayableWave(image.data(), image.size()), row.plays);
    }
    // Players read the first "fmt ": a good one after a bad one does not count.
    Bytes twoFormats;
    Chunk(twoFormats, "fmt ", Format(1, 1, 1, 2, 16));
    Chunk(twoFormats, "fmt ", PcmFormat());
    Chunk(twoFormats, "data", Samples(64));
    twoFormats = Riff(twoFormats);
    EXPECT_FALSE(platform::PlayableWaveImage(twoFormats.data(), twoFormats.size()));
}

struct ConversionRow {
    const char* name;
    std::uint64_t inputBytes;
    std::uint32_t inFrameBytes, inRate, outFrameBytes, outRate;
    std::uint64_t expected;
};

// How much of a sound converts within the cap: all of a short one; of a
// long one, whole frames up to the cap, however the rates differ.
TEST(WaveImageTest, ConvertedSoundsStayWithinTheirCap)
{
    constexpr std::uint64_t kCap = platform::kMaxConvertedSoundBytes;
    const ConversionRow rows[] = {
        {"short: all of it", 1000, 4, 44100, 4, 44100, 1000},
        {"a part frame at the end is left", 1001, 4, 44100, 4, 44100, 1000},
        {"exactly the cap", kCap, 4, 44100, 4, 44100, kCap},
        {"over the cap", kCap + 400, 4, 44100, 4, 44100, kCap},
        // 8 kHz mono 8-bit becomes 44.1 kHz stereo 16-bit: 22 times larger.
        {"a small file of a low rate", 64 << 20, 1, 8000, 4, 44100, kCap / 4 * 8000 / 44100},
        {"a high rate shrinks", 200 << 20, 8, 96000, 4, 44100, 200 << 20},
        {"no frames", 1000, 0, 44100, 4, 44100, 0},
        {"no rate", 1000, 4, 0, 4, 44100, 0},
    };
    for (const ConversionRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::uint64_t usable = platform::ConvertibleInputBytes(
            row.inputBytes, row.inFrameBytes, row.inRate, row.outFrameBytes, row.outRate);
        EXPECT_EQ(usable, row.expected);
        if (row.inFrameBytes != 0 && row.inRate != 0) {
            EXPECT_EQ(usable % row.inFrameBytes, 0u);
            EXPECT_LE(usable / row.inFrameBytes * row.outRate / row.inRate * row.outFrameBytes,
                      kCap);
        }
    }
}

// How long a sound plays, from its data and its declared bytes a second
// (16000 here); a data chunk that claims more lasts what the image holds.
TEST(WaveImageTest, DurationFromTheDataAndTheByteRate)
{
    const auto wave = [](std::size_t samples, std::uint32_t claimed) {
        Bytes chunks;
        Chunk(chunks, "fmt ", PcmFormat());
        Chunk(chunks, "data", Samples(samples), claimed);
        return Riff(chunks);
    };
    Bytes noRate = PcmFormat();
    noRate[8] = noRate[9] = 0;
    Bytes silentRate;
    Chunk(silentRate, "fmt ", noRate);
    Chunk(silentRate, "data", Samples(1600));
    const struct {
        const char* what;
        Bytes image;
        std::int64_t milliseconds;
    } rows[] = {
        {"two seconds", wave(32000, 32000), 2000},
        {"a tenth", wave(1600, 1600), 100},
        {"a part of a millisecond rounds up", wave(1602, 1602), 101},
        {"a data chunk claiming more", wave(1600, 64000), 100},
        {"no bytes a second", Riff(silentRate), 0},
        {"not a WAVE", Bytes{'R', 'I', 'F', 'F'}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(platform::WaveDuration(row.image.data(), row.image.size()).count(),
                  row.milliseconds);
    }
}

}  // namespace
