// WAVE file images for the sound tests, built chunk by chunk.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wave {

inline std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A chunk with its header, and its pad byte when the size is odd.
inline std::string Chunk(const std::string& id, const std::string& body) {
  return id + Le(static_cast<std::uint32_t>(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

inline std::string Riff(const std::string& chunks, const std::string& form = "WAVE") {
  return "RIFF" + Le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + form + chunks;
}

// The 16 bytes of a "fmt " chunk.
inline std::string Format(int tag, int channels, int rate, int bits, int blockAlign = 0) {
  if (blockAlign == 0) blockAlign = channels * bits / 8;
  return Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * blockAlign, 4) + Le(blockAlign, 2) +
         Le(bits, 2);
}

inline std::string Samples16(const std::vector<std::int16_t>& samples) {
  std::string s;
  for (std::int16_t v : samples) s += Le(static_cast<std::uint16_t>(v), 2);
  return s;
}

// A plain 16-bit PCM file.
inline std::string Pcm16(int channels, int rate, const std::vector<std::int16_t>& samples) {
  return Riff(Chunk("fmt ", Format(1, channels, rate, 16)) + Chunk("data", Samples16(samples)));
}

// frames frames of a sine of the given amplitude (of 32767) in every channel.
inline std::vector<std::int16_t> Sine(int frames, int channels, double hz, int rate, double amplitude) {
  std::vector<std::int16_t> out;
  for (int i = 0; i < frames; ++i) {
    auto v = static_cast<std::int16_t>(std::lround(std::sin(6.283185307179586 * hz * i / rate) * amplitude * 32767));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

// The largest magnitude of one channel in samples[from, to) frames.
inline int Peak(const std::vector<std::int16_t>& s, int channels, int channel, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t f = from; f < to && f * channels + channel < s.size(); ++f)
    peak = std::max(peak, std::abs(static_cast<int>(s[f * channels + channel])));
  return peak;
}

}  // namespace wave
