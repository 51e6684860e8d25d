// A WAVE file of 8-bit mono silence at 8 kHz, which the players play: for
// the tests whose alarms must sound for a while.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

inline void WriteSilence(const std::string& path, std::uint32_t frames)
{
    std::string wave = "RIFF";
    const auto put32 = [&wave](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            wave += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    put32(36 + frames);
    wave += "WAVEfmt ";
    put32(16);
    wave += std::string("\x01\x00\x01\x00", 4);  // PCM, mono
    put32(8000);                                    // frames a second
    put32(8000);                                    // bytes a second
    wave += std::string("\x01\x00\x08\x00", 4);  // 1 byte a frame, 8 bits
    wave += "data";
    put32(frames);
    wave += std::string(frames, '\x80');
    std::ofstream(path, std::ios::binary) << wave;
}
