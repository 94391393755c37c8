// One voice of the software mixer: a buffer's samples read at a fractional
// rate with linear interpolation, scaled by a gain per side and added into
// a stereo mix.
#pragma once

#include <cstdint>

#include "platform/dsound/sample_format.h"

namespace plat {

constexpr std::uint64_t kUnitStep = std::uint64_t{1} << 32;

struct Voice {
  const std::uint8_t* data = nullptr;
  std::uint32_t frames = 0;
  std::uint64_t position = 0;  // frames, 32.32 fixed point
  std::uint64_t step = kUnitStep;  // source frames per output frame, 32.32
  bool playing = false;
  bool looping = false;
  // The gains in use ramp to the targets over one mix call, so that a
  // change of volume or pan does not click.
  float gainLeft = 0, gainRight = 0;
  float targetLeft = 0, targetRight = 0;
};

using MixFunction = void (*)(Voice& voice, float* stereo, int frames);

// The mixing loop for a layout. It adds into stereo (interleaved left,
// right), advances the position, wraps a looping voice and stops a one-shot
// voice at its end with its position back at 0.
MixFunction MixerFor(SampleKind kind, int channels);

// The gain of a volume in hundredths of a decibel: 10^(v/2000); silence at
// -10000 and below.
float GainOf(long hundredthsDb);

}  // namespace plat
