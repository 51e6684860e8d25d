// The time server the clock asks unless told another.
#pragma once

#include <cstddef>
#include <cstdint>

// Cloudflare's anycast time service, time.cloudflare.com.
constexpr const char* kTimeServer = "162.159.200.1";
constexpr std::uint16_t kNtpPort = 123;
// The servers the clock asks at most, the time being what most agree on.
constexpr std::size_t kMaxTimeServers = 4;
