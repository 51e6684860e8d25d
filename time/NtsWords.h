// The 16-bit big-endian words NTS's records and extension fields are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::uint16_t ReadWord16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
}

// The low 16 bits of value.
inline void AppendWord16(std::vector<std::uint8_t>& out, std::size_t value)
{
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}
