// The check every sound passes before a player sees it: the RIFF/WAVE
// structure of an in-memory image, with every size cut to what the image
// really holds, so that no header can make playback read past its end.
//
//   auto playable = PlayableWaveImage(file.data(), file.size());
//   if (playable) PlaySoundA(playable->data(), ...);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// A copy of the image in which the RIFF size and each chunk's size lie
// within the image (a chunk that claims more is cut to what is left),
// ending where the RIFF ends; nothing when the image is not a WAVE with a
// "fmt " chunk of at least 16 bytes and a "data" chunk.
std::optional<std::vector<std::uint8_t>> PlayableWaveImage(const std::uint8_t* image,
                                                           std::size_t size);

}  // namespace platform
