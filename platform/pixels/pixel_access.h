// Reading and writing one pixel of B bytes (1 to 4) at an address, for the
// loops that are compiled once per pixel size.
#pragma once

#include <cstdint>
#include <cstring>

namespace plat {

template <int B>
inline std::uint32_t Load(const std::uint8_t* p) {
  if constexpr (B == 1) {
    return p[0];
  } else if constexpr (B == 2) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  } else if constexpr (B == 3) {
    return p[0] | (p[1] << 8) | (p[2] << 16);
  } else {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
}

template <int B>
inline void Store(std::uint8_t* p, std::uint32_t v) {
  if constexpr (B == 1) {
    p[0] = static_cast<std::uint8_t>(v);
  } else if constexpr (B == 2) {
    auto w = static_cast<std::uint16_t>(v);
    std::memcpy(p, &w, 2);
  } else if constexpr (B == 3) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
  } else {
    std::memcpy(p, &v, 4);
  }
}

}  // namespace plat
