// The mixer's inner loops, one per sample layout and channel count. A voice
// at the output's rate on a whole frame takes the plain path; any other rate
// interpolates between neighbouring frames.
#include "platform/dsound/mix.h"

// These loops run for every voice of every sound played: let them vectorise.
// (clang has no such pragma; it vectorises them at -O2.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

// Bytes one sample takes in memory: packed 24-bit takes 3, while 24-bit in a 32-bit container
// takes 4 like S32 and F32.
template <SampleKind K>
constexpr int kBytes = K == SampleKind::U8 ? 1 : K == SampleKind::S16 ? 2 : K == SampleKind::S24 ? 3 : 4;

// Integer samples are scaled by their negative full range, so -32768 in 16 bits becomes -1.0 and
// 16384 becomes 0.5. Floats pass through unclamped. memcpy is used because the bytes need not be
// aligned for the wider type.
template <SampleKind K>
inline float Read(const std::uint8_t* p) {
  if constexpr (K == SampleKind::U8) {
    return (static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
  } else if constexpr (K == SampleKind::S16) {
    std::int16_t v;
    std::memcpy(&v, p, 2);
    return v * (1.0f / 32768.0f);
  } else if constexpr (K == SampleKind::S24) {
    // The three bytes go into the top of the word, so the shift back down extends the sign: FF FF
    // FF becomes 0xFFFFFF00, then -1.
    std::int32_t v = static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 8) |
                                               (static_cast<std::uint32_t>(p[1]) << 16) |
                                               (static_cast<std::uint32_t>(p[2]) << 24)) >> 8;
    return v * (1.0f / 8388608.0f);
  } else if constexpr (K == SampleKind::S24In32) {
    std::uint32_t u;
    std::memcpy(&u, p, 4);
    // Shifting up drops the container's top byte, whatever it holds, and shifting down extends the
    // sign of the low 24 bits.
    std::int32_t v = static_cast<std::int32_t>(u << 8) >> 8;
    return v * (1.0f / 8388608.0f);
  } else if constexpr (K == SampleKind::S32) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<float>(v) * (1.0f / 2147483648.0f);
  } else {
    float v;
    std::memcpy(&v, p, 4);
    return v;
  }
}

template <SampleKind K, int C>
struct Frame {
  static constexpr int kStride = kBytes<K> * C;
  float left, right;
  // Mono gives the same value to both sides, so the loops below always work in stereo.
  static Frame At(const std::uint8_t* data, std::uint64_t index) {
    const std::uint8_t* p = data + index * kStride;
    if constexpr (C == 1) {
      float v = Read<K>(p);
      return {v, v};
    } else {
      return {Read<K>(p), Read<K>(p + kBytes<K>)};
    }
  }
};

// Most frames decoded in one pass. It sizes the stack arrays in Decode and Mix, so n must never
// exceed it.
constexpr std::uint64_t kChunk = 256;

// n frames as interleaved stereo floats.
template <SampleKind K, int C>
void Decode(const std::uint8_t* p, int n, float* out) {
  if constexpr (K == SampleKind::S16) {
    std::int16_t raw[2 * kChunk];
    std::memcpy(raw, p, static_cast<std::size_t>(n) * C * 2);
    // The factor 3 - C is 2 for mono, which fills the left slots 0, 2, 4 and leaves the right ones
    // to the next loop, and 1 for stereo, which is already interleaved.
    for (int k = 0; k < n * C; ++k) out[k * (3 - C)] = raw[k] * (1.0f / 32768.0f);
    if constexpr (C == 1)
      for (int k = 0; k < n; ++k) out[2 * k + 1] = out[2 * k];
  } else {
    for (int k = 0; k < n; ++k) {
      Frame<K, C> f = Frame<K, C>::At(p, static_cast<std::uint64_t>(k));
      out[2 * k] = f.left;
      out[2 * k + 1] = f.right;
    }
  }
}

// Each turn of the loop takes a run of output frames by one of three paths, moves the position on,
// then handles the end of the buffer. The voice must have at least one frame, or the subtraction
// for lastPair wraps.
template <SampleKind K, int C>
void Mix(Voice& v, float* out, int frames) {
  using F = Frame<K, C>;
  // Gains are computed from the start of the call, not accumulated: going from 0 to 1 over 4
  // frames uses 0, 0.25, 0.5 and 0.75, and the next call begins at 1.
  const float stepLeft = (v.targetLeft - v.gainLeft) / static_cast<float>(frames);
  const float stepRight = (v.targetRight - v.gainRight) / static_cast<float>(frames);
  const float left0 = v.gainLeft, right0 = v.gainRight;
  const std::uint64_t end = static_cast<std::uint64_t>(v.frames) << 32;
  const std::uint64_t lastPair = static_cast<std::uint64_t>(v.frames - 1) << 32;
  int i = 0;
  while (i < frames && v.playing) {
    const std::uint64_t pos = v.position;
    // Tested afresh each turn, because wrapping or a changed step can alter the fraction.
    if (v.step == kUnitStep && (pos & 0xFFFFFFFFu) == 0) {
      const std::uint64_t first = pos >> 32;
      // The run stops at the first of three limits: the output still wanted, the end of the
      // buffer, or the chunk size.
      const int n = static_cast<int>(std::min<std::uint64_t>({static_cast<std::uint64_t>(frames - i),
                                                               v.frames - first, kChunk}));
      // In three plain passes over a chunk, each of which vectorises:
      // the samples as floats, the gains, and the sum.
      float samples[2 * kChunk], gains[2 * kChunk];
      Decode<K, C>(v.data + first * F::kStride, n, samples);
      for (int k = 0; k < n; ++k) {
        const float t = static_cast<float>(i + k);
        gains[2 * k] = left0 + stepLeft * t;
        gains[2 * k + 1] = right0 + stepRight * t;
      }
      float* o = out + 2 * i;
      for (int k = 0; k < 2 * n; ++k) o[k] += samples[k] * gains[k];
      v.position += static_cast<std::uint64_t>(n) << 32;
      i += n;
    } else if (pos < lastPair) {
      // Both neighbours lie inside the buffer for these frames.
      const std::uint64_t room = (lastPair - pos - 1) / v.step + 1;
      // room counts the steps that start before the last frame. With 4 frames, position 0 and a
      // step of 1.5, it is 2: positions 0 and 1.5 are read here, and 3 falls to the last-frame
      // path.
      const int n = static_cast<int>(std::min<std::uint64_t>(frames - i, room));
      std::uint64_t q = pos;
      for (int k = 0; k < n; ++k, q += v.step) {
        const std::uint64_t index = q >> 32;
        // The low 32 bits are the fraction of a frame: 0x80000000 gives 0.5, halfway between a and
        // b.
        const float frac = static_cast<float>(static_cast<std::uint32_t>(q)) * (1.0f / 4294967296.0f);
        F a = F::At(v.data, index);
        F b = F::At(v.data, index + 1);
        const float t = static_cast<float>(i + k);
        out[2 * (i + k)] += (a.left + (b.left - a.left) * frac) * (left0 + stepLeft * t);
        out[2 * (i + k) + 1] += (a.right + (b.right - a.right) * frac) * (right0 + stepRight * t);
      }
      v.position = q;
      i += n;
    } else {
      // The last frame: its neighbour is the first when looping, else itself.
      const std::uint64_t index = pos >> 32;
      const float frac = static_cast<float>(static_cast<std::uint32_t>(pos)) * (1.0f / 4294967296.0f);
      F a = F::At(v.data, index);
      F b = v.looping ? F::At(v.data, 0) : a;
      const float t = static_cast<float>(i);
      out[2 * i] += (a.left + (b.left - a.left) * frac) * (left0 + stepLeft * t);
      out[2 * i + 1] += (a.right + (b.right - a.right) * frac) * (right0 + stepRight * t);
      v.position += v.step;
      ++i;
    }
    if (v.position >= end) {
      if (v.looping) {
        // The remainder keeps the overshoot, so a loop holds its pitch across the seam: position
        // 4.5 in a 4-frame buffer continues at 0.5.
        v.position %= end;
      } else {
        // This also ends the loop, leaving the rest of the output as it was.
        v.playing = false;
        v.position = 0;
      }
    }
  }
  // Set exactly, which removes rounding from the ramp, and also when a voice ended before the ramp
  // did.
  v.gainLeft = v.targetLeft;
  v.gainRight = v.targetRight;
}

template <SampleKind K>
MixFunction ForChannels(int channels) {
  // Any count other than 2 is read as mono.
  return channels == 2 ? Mix<K, 2> : Mix<K, 1>;
}

}  // namespace

MixFunction MixerFor(SampleKind kind, int channels) {
  switch (kind) {
    case SampleKind::U8: return ForChannels<SampleKind::U8>(channels);
    case SampleKind::S16: return ForChannels<SampleKind::S16>(channels);
    case SampleKind::S24: return ForChannels<SampleKind::S24>(channels);
    case SampleKind::S24In32: return ForChannels<SampleKind::S24In32>(channels);
    case SampleKind::S32: return ForChannels<SampleKind::S32>(channels);
    case SampleKind::F32: return ForChannels<SampleKind::F32>(channels);
  }
  // Reached only by a value outside the enumerators.
  return nullptr;
}

float GainOf(long hundredthsDb) {
  // The formula alone would give 0.00001 here, so true silence needs its own case. In between,
  // -2000 gives 0.1 and -600 about 0.5.
  if (hundredthsDb <= -10000) return 0.0f;
  if (hundredthsDb >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, static_cast<double>(hundredthsDb) / 2000.0));
}

}  // namespace plat
