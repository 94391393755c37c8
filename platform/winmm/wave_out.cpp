// The device output shared by every sound source.
#include "platform/winmm/wave_out.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace plat {

namespace {

// Fill mixes at most this many frames in one pass, so the mix buffer stays small however long a
// stretch the host asks for.
constexpr int kStretchFrames = 512;

struct Output {
  host::AudioFormat format;
  std::vector<WaveSource*> sources;  // changed under the lock
  std::vector<float> mix;            // used by the fill only
  bool open = false;
};

Output& Out() {
  static Output out;
  return out;
}

template <typename T>
void Store(const float* mix, std::uint8_t* out, std::size_t samples) {
  for (std::size_t i = 0; i < samples; ++i) {
    float v = std::clamp(mix[i], -1.0f, 1.0f);
    if constexpr (sizeof(T) == 1) {
      out[i] = static_cast<std::uint8_t>(std::lrint(v * 127.0f) + 128);
    } else {
      auto s = static_cast<std::int16_t>(std::lrint(v * 32767.0f));
      std::memcpy(out + i * 2, &s, 2);
    }
  }
}

void Fill(void*, std::uint8_t* out, int frames) {
  Output& o = Out();
  const int channels = o.format.channels;
  const int frameBytes = o.format.FrameBytes();
  while (frames > 0) {
    int n = std::min(frames, kStretchFrames);
    std::size_t samples = static_cast<std::size_t>(n) * channels;
    // Sources add to what they find, so each pass starts from zero; with none attached the output
    // is silence.
    o.mix.assign(samples, 0.0f);
    for (WaveSource* s : o.sources) s->MixInto(o.mix.data(), n);
    if (o.format.bits == 8) Store<std::uint8_t>(o.mix.data(), out, samples);
    else Store<std::int16_t>(o.mix.data(), out, samples);
    out += static_cast<std::size_t>(n) * frameBytes;
    frames -= n;
  }
}

bool Open() {
  Output& o = Out();
  o.open = host::Current().OpenAudio(o.format, Fill, nullptr);
  return o.open;
}

void Tell(const host::AudioFormat& format) {
  Output& o = Out();
  o.format = format;
  WaveLock hold;
  for (WaveSource* s : o.sources) s->FormatChanged(format);
}

}  // namespace

WaveLock::WaveLock() { host::Current().LockAudio(); }
WaveLock::~WaveLock() { host::Current().UnlockAudio(); }

bool AttachWaveSource(WaveSource* source) {
  Output& o = Out();
  // Opened before the lock is taken and before the source is listed, so a refusal leaves nothing
  // to undo.
  if (!o.open && !Open()) return false;
  WaveLock hold;
  source->FormatChanged(o.format);
  o.sources.push_back(source);
  return true;
}

void DetachWaveSource(WaveSource* source) {
  Output& o = Out();
  bool last;
  {
    // Once this lock is released no pass can reach the source any more. CloseAudio waits until
    // after that, outside the lock.
    WaveLock hold;
    o.sources.erase(std::remove(o.sources.begin(), o.sources.end(), source), o.sources.end());
    last = o.sources.empty();
  }
  if (last && o.open) {
    host::Current().CloseAudio();
    o.open = false;
  }
}

host::AudioFormat WaveFormat() { return Out().format; }

bool SetWaveFormat(const host::AudioFormat& format) {
  Output& o = Out();
  const host::AudioFormat old = o.format;
  const bool wasOpen = o.open;
  if (wasOpen) host::Current().CloseAudio();
  Tell(format);
  // On a refusal every source is told the old format again before the output reopens at it. A
  // closed output only stores the format; the host first sees it at the next attach.
  if (wasOpen && !Open()) {
    Tell(old);
    Open();
    return false;
  }
  return true;
}

}  // namespace plat
