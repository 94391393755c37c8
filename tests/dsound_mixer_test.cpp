// The sound device's software mixer on the test host: gains, pan,
// frequency, cursors, locks, sample layouts, the mixing format, and the
// main thread against the mixing thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/dsound/dsound.h"
#include "platform/faults.h"
#include "platform/host/test_host.h"
#include "support/wave_file.h"

namespace {

const HWND kWindow = reinterpret_cast<HWND>(1);
constexpr DWORD kAllControls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// Fills the derived fields consistently: 2 channels of 16 bits make 4 bytes a frame and 176400
// bytes a second at 44100 Hz. They must agree, since the primary buffer refuses a format whose
// block size or byte rate does not match.
WAVEFORMATEX Pcm(int channels, int rate, int bits) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = static_cast<WORD>(channels);
  f.nSamplesPerSec = static_cast<DWORD>(rate);
  f.wBitsPerSample = static_cast<WORD>(bits);
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  return f;
}

std::vector<std::int16_t> Constant(int samples, std::int16_t value) {
  return std::vector<std::int16_t>(static_cast<std::size_t>(samples), value);
}

// Each test gets a fresh host and a device at priority level, which setting the primary format
// needs. Buffers made through Make are released by the fixture, while one from Primary belongs to
// its caller.
class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    ASSERT_EQ(device->SetCooperativeLevel(kWindow, DSSCL_PRIORITY), DS_OK);
  }
  void TearDown() override {
    for (IDirectSoundBuffer* b : buffers) b->Release();
    // The device is null when a test has released it itself, and buffers go before the device that
    // made them.
    if (device) device->Release();
  }

  // The format comes as an untyped pointer because an extensible block is longer than WAVEFORMATEX
  // and is built as raw bytes. A refused buffer is returned as its error code and is not recorded,
  // so TearDown releases only buffers that exist.
  HRESULT Make(const void* format, const std::string& bytes, IDirectSoundBuffer** out,
               DWORD flags = kAllControls) {
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.dwBufferBytes = static_cast<DWORD>(bytes.size());
    desc.lpwfxFormat = static_cast<WAVEFORMATEX*>(const_cast<void*>(format));
    HRESULT r = device->CreateSoundBuffer(&desc, out, nullptr);
    if (r != DS_OK) return r;
    buffers.push_back(*out);
    Write(*out, 0, bytes);
    return DS_OK;
  }
  IDirectSoundBuffer* Make16(int channels, int rate, const std::vector<std::int16_t>& samples) {
    WAVEFORMATEX f = Pcm(channels, rate, 16);
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(Make(&f, wave::Samples16(samples), &b), DS_OK);
    return b;
  }
  // A lock that runs past the end continues at the start in a second region, so the bytes are
  // split between the two. When it does not wrap, n2 is 0 and the second pointer is not touched.
  static void Write(IDirectSoundBuffer* b, DWORD offset, const std::string& bytes) {
    LPVOID p1, p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(offset, static_cast<DWORD>(bytes.size()), &p1, &n1, &p2, &n2, 0), DS_OK);
    std::memcpy(p1, bytes.data(), n1);
    if (n2) std::memcpy(p2, bytes.data() + n1, n2);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  }
  // Renders frames and returns just those samples.
  std::vector<std::int16_t> Render(int frames) {
    // The host appends to one growing recording, so the old size marks where the new samples
    // begin. Samples are interleaved: with stereo output, frame i is at 2 * i for left and 2 * i +
    // 1 for right.
    std::size_t from = host.AudioSamples().size();
    host.RenderAudio(frames);
    return {host.AudioSamples().begin() + static_cast<std::ptrdiff_t>(from), host.AudioSamples().end()};
  }
  IDirectSoundBuffer* Primary() {
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    EXPECT_EQ(device->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    return primary;
  }
  // The cursor is a byte offset, not a frame number, so 500 frames of 16-bit mono read as 1000.
  static DWORD Cursor(IDirectSoundBuffer* b) {
    DWORD play = 0;
    b->GetCurrentPosition(&play, nullptr);
    return play;
  }
  static DWORD Status(IDirectSoundBuffer* b) {
    DWORD s = 0;
    b->GetStatus(&s);
    return s;
  }

  host::TestHost host;
  IDirectSound* device = nullptr;
  std::vector<IDirectSoundBuffer*> buffers;
};

TEST_F(Mixer, VolumeAndPanAttenuateByTenToTheHundredthsOver2000) {
  IDirectSoundBuffer* b = Make16(1, 44100, Constant(44100, 16384));
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  auto full = Render(16);
  EXPECT_NEAR(full[0], 16384, 1);
  EXPECT_NEAR(full[1], 16384, 1);

  // Volume lowers both sides, while pan lowers only the side it moves away from: a positive pan
  // lowers left, a negative one right. The two multiply, so volume -2000 with pan -600 leaves
  // 16384 * 0.1 = 1638 on the left and 1638 * 0.5012 = 821 on the right.
  struct Case { LONG volume, pan; double left, right; };
  // -6 dB is a gain of 0.5012, -20 dB of 0.1.
  for (Case c : {Case{-600, 0, 8211, 8211}, Case{0, 600, 8211, 16384}, Case{-2000, -600, 1638, 821},
                 Case{0, DSBPAN_LEFT, 16384, 0}, Case{DSBVOLUME_MIN, 0, 0, 0}}) {
    ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
    ASSERT_EQ(b->SetPan(c.pan), DS_OK);
    auto s = Render(1024);  // past the ramp of the change
    EXPECT_NEAR(s[2 * 1000], c.left, 2) << c.volume << " " << c.pan;
    EXPECT_NEAR(s[2 * 1000 + 1], c.right, 2) << c.volume << " " << c.pan;
  }
  // Volume runs from -10000 to 0 and can only attenuate. Pan runs from -10000 to 10000.
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
}

TEST_F(Mixer, AVolumeChangeRampsInsteadOfClicking) {
  IDirectSoundBuffer* b = Make16(1, 44100, Constant(44100, 20000));
  b->Play(0, 0, DSBPLAY_LOOPING);
  // The voice first plays at full level, so the change that follows is a drop from 20000 and not a
  // quiet start.
  Render(100);
  b->SetVolume(DSBVOLUME_MIN);
  auto s = Render(1024);
  int biggestStep = 0;
  // Steps of two stay on the left channel. With each step under 100, the way down from 20000 takes
  // more than 200 frames, yet it must be over within the 1024 rendered.
  for (std::size_t i = 2; i < s.size(); i += 2) biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 2]));
  EXPECT_LT(biggestStep, 100);
  EXPECT_EQ(s.back(), 0);
}

TEST_F(Mixer, VoicesAddUpAndSaturateInsteadOfWrapping) {
  // 2000 stereo samples and 1000 mono samples both make 1000 frames. The mono voice goes to both
  // sides, so each side sums to 60000 and must stop at 32767.
  IDirectSoundBuffer* a = Make16(2, 44100, Constant(2000, 30000));
  IDirectSoundBuffer* b = Make16(1, 44100, Constant(1000, 30000));
  IDirectSoundBuffer* low = Make16(2, 44100, std::vector<std::int16_t>{-30000, 1000, -30000, 1000});
  a->Play(0, 0, 0);
  b->Play(0, 0, 0);
  auto s = Render(2);
  EXPECT_EQ(s[0], 32767);
  EXPECT_EQ(s[1], 32767);
  a->Stop();
  b->Stop();
  low->SetCurrentPosition(0);
  low->Play(0, 0, DSBPLAY_LOOPING);
  IDirectSoundBuffer* low2 = Make16(1, 44100, Constant(4, -30000));
  low2->Play(0, 0, DSBPLAY_LOOPING);
  s = Render(2);
  // The lower limit is -32767 and not -32768, because full scale is multiplied by 32767 on output.
  // The same factor explains the right side, where 1000 - 30000 = -29000 comes out near -28999.
  EXPECT_EQ(s[0], -32767);
  EXPECT_NEAR(s[1], -29000 * 32767.0 / 32768, 1);
}

TEST_F(Mixer, FrequencyChangesThePlaybackRate) {
  IDirectSoundBuffer* b = Make16(1, 44100, Constant(4410, 10000));
  DWORD hz = 0;
  ASSERT_EQ(b->GetFrequency(&hz), DS_OK);
  EXPECT_EQ(hz, 44100u);
  // Counts the output frames in which a one-shot play is heard. The samples are nonzero
  // throughout, so a zero means the sound has ended, and 20000 frames leave room for the slowest
  // case of 8820.
  auto soundingFrames = [&](DWORD frequency) {
    b->SetFrequency(frequency);
    b->SetCurrentPosition(0);
    b->Play(0, 0, 0);
    auto s = Render(20000);
    int n = 0;
    for (std::size_t i = 0; i < s.size(); i += 2) n += s[i] != 0;
    return n;
  };
  EXPECT_EQ(soundingFrames(44100), 4410);
  // Twice the rate uses up the 4410 source frames in 2205 output frames, and half the rate in
  // 8820. One frame of tolerance covers the fractional position at the end.
  EXPECT_NEAR(soundingFrames(88200), 2205, 1);
  EXPECT_NEAR(soundingFrames(22050), 8820, 1);
  // DSBFREQUENCY_ORIGINAL goes back to the rate in the buffer's format. Other values must lie
  // between 100 and 100000.
  EXPECT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  b->GetFrequency(&hz);
  EXPECT_EQ(hz, 44100u);
  EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(100001), DSERR_INVALIDPARAM);
}

TEST_F(Mixer, ASlowerRateInterpolatesBetweenFrames) {
  std::vector<std::int16_t> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<std::int16_t>(i * 300));
  IDirectSoundBuffer* b = Make16(1, 22050, ramp);
  b->Play(0, 0, 0);
  auto s = Render(20);
  const double scale = 32767.0 / 32768.0;
  for (int k = 0; k < 10; ++k) {
    // At half the output rate each source frame spans two output frames. The even one falls on
    // source frame k, worth 300 * k, and the odd one halfway to the next, 150 higher.
    EXPECT_NEAR(s[2 * (2 * k)], 300 * k * scale, 1) << k;
    EXPECT_NEAR(s[2 * (2 * k + 1)], (300 * k + 150) * scale, 1) << k;
  }
  b->Stop();
  // Looping, the last frame leads back to the first; once, it holds.
  IDirectSoundBuffer* ring = Make16(1, 22050, {0, 3000, 6000, 9000});
  ring->Play(0, 0, DSBPLAY_LOOPING);
  auto wrap = Render(10);
  // Four source frames fill output frames 0 to 7. Frame 7 lies between the last value 9000 and the
  // first value 0, hence 4500, and frame 9 is halfway from 0 to 3000.
  EXPECT_NEAR(wrap[2 * 6], 9000 * scale, 1);
  EXPECT_NEAR(wrap[2 * 7], 4500 * scale, 1);
  EXPECT_NEAR(wrap[2 * 8], 0, 1);
  EXPECT_NEAR(wrap[2 * 9], 1500 * scale, 1);
  ring->SetCurrentPosition(0);
  // Playing again without the looping flag turns the running loop into a one-shot. Frame 7 now has
  // no successor and holds 9000, and silence follows.
  ring->Play(0, 0, 0);
  auto once = Render(10);
  EXPECT_NEAR(once[2 * 7], 9000 * scale, 1);
  EXPECT_EQ(once[2 * 8], 0);
}

TEST_F(Mixer, StopKeepsTheCursorALoopWrapsAndAOneShotEndsAtZero) {
  std::vector<std::int16_t> counting;
  // Frame i holds i + 1, so a sample heard tells the position it was read from.
  for (int i = 0; i < 1000; ++i) counting.push_back(static_cast<std::int16_t>(i + 1));
  IDirectSoundBuffer* b = Make16(1, 44100, counting);
  b->Play(0, 0, DSBPLAY_LOOPING);
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  Render(2500);
  EXPECT_EQ(Cursor(b), 1000u);  // 500 frames of 2 bytes past the second wrap
  b->Stop();
  EXPECT_EQ(Status(b), 0u);
  auto quiet = Render(100);
  EXPECT_EQ(quiet[0], 0);
  EXPECT_EQ(Cursor(b), 1000u);
  b->Play(0, 0, 0);
  // The stopped position of 1000 bytes is frame 500, which holds 501. Play goes on from there and
  // does not rewind.
  auto resumed = Render(1);
  EXPECT_NEAR(resumed[0], 501, 1);
  // 501 of the 1000 frames are used up after the single one above, so 600 more run past the end.
  Render(600);  // past the end of a one-shot play
  EXPECT_EQ(Status(b), 0u);
  EXPECT_EQ(Cursor(b), 0u);
  EXPECT_EQ(b->SetCurrentPosition(1999), DS_OK);
  EXPECT_EQ(Cursor(b), 1998u);  // whole frames
  // The buffer is 2000 bytes long, so an offset equal to its size is already outside.
  EXPECT_EQ(b->SetCurrentPosition(2000), DSERR_INVALIDPARAM);
}

TEST_F(Mixer, ALockPastTheEndHandsBackTwoRegions) {
  IDirectSoundBuffer* b = Make16(1, 44100, Constant(50, 0));
  LPVOID p1, p2;
  DWORD n1, n2;
  // The buffer is 100 bytes long. 40 bytes from offset 80 give 20 up to the end and 20 more from
  // the start.
  ASSERT_EQ(b->Lock(80, 40, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 20u);
  EXPECT_EQ(n2, 20u);
  ASSERT_NE(p2, nullptr);
  // The same variables are passed again and used by the writes below, so a refused lock must leave
  // them as they were.
  EXPECT_EQ(b->Lock(0, 2, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDCALL);  // already locked
  std::memset(p1, 0x11, n1);
  std::memset(p2, 0x22, n2);
  // Unlock accepts the regions only in the order Lock gave them. The refusal keeps the buffer
  // locked, which is why the correct call afterwards still succeeds.
  EXPECT_EQ(b->Unlock(p2, n1, p1, n2), DSERR_INVALIDPARAM);
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  // A lock hands back what the buffer holds.
  ASSERT_EQ(b->Lock(0, 100, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 100u);
  EXPECT_EQ(n2, 0u);
  auto* bytes = static_cast<unsigned char*>(p1);
  EXPECT_EQ(bytes[0], 0x22);
  EXPECT_EQ(bytes[19], 0x22);
  EXPECT_EQ(bytes[20], 0);
  EXPECT_EQ(bytes[79], 0);
  EXPECT_EQ(bytes[80], 0x11);
  EXPECT_EQ(bytes[99], 0x11);
  ASSERT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
  EXPECT_EQ(b->Lock(100, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 101, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  // This lock would wrap, but the caller offers nowhere to return the second region, so it is
  // refused instead of being cut short.
  EXPECT_EQ(b->Lock(90, 20, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

// One frame of +0.5 (left) and -0.25 (right) in each layout.
struct Layout {
  const char* name;
  int tag, bits, container, validBits;  // validBits > 0: WAVE_FORMAT_EXTENSIBLE
  std::uint32_t half, minusQuarter;
  bool ok;
};

std::string FormatBlock(const Layout& l, int channels) {
  // An extensible block carries the marker 0xFFFE in the tag field, and the real tag moves into
  // the first four bytes of the subformat.
  std::string f = wave::Format(l.validBits ? 0xFFFE : l.tag, channels, 44100, l.bits, l.container * channels);
  if (!l.validBits) return f + wave::Le(0, 2);
  // cbSize 22: valid bits, channel mask, the subformat GUID.
  return f + wave::Le(22, 2) + wave::Le(l.validBits, 2) + wave::Le(3, 4) + wave::Le(l.tag, 4) +
         std::string("\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
}

TEST_F(Mixer, EveryPcmAndFloatLayoutPlaysAndOthersAreRefused) {
  float halfFloat = 0.5f, quarterFloat = -0.25f;
  std::uint32_t hf, qf;
  std::memcpy(&hf, &halfFloat, 4);
  std::memcpy(&qf, &quarterFloat, 4);
  // 8-bit samples are unsigned around 128, so 0xC0 is 128 + 64, or +0.5, and 0x60 is 128 - 32, or
  // -0.25. The wider integers are signed: 0x4000 is half of 0x8000.
  const Layout layouts[] = {
      {"u8", 1, 8, 1, 0, 0xC0, 0x60, true},
      {"s16", 1, 16, 2, 0, 0x4000, 0xE000, true},
      {"s24", 1, 24, 3, 0, 0x400000, 0xE00000, true},
      {"s24 in 4 bytes", 1, 24, 4, 0, 0x400000, 0xFFE00000, true},
      {"s32", 1, 32, 4, 0, 0x40000000, 0xE0000000, true},
      {"float", 3, 32, 4, 0, hf, qf, true},
      {"extensible s16", 1, 16, 2, 16, 0x4000, 0xE000, true},
      {"extensible 24 of 32", 1, 32, 4, 24, 0x400000, 0xFFE00000, true},
      {"extensible float", 3, 32, 4, 32, hf, qf, true},
      {"9 bits in 2 bytes", 1, 9, 2, 0, 0x4000, 0xE000, true},
      {"17 valid bits in 2 bytes", 1, 16, 2, 17, 0, 0, false},
      {"adpcm", 2, 4, 1, 0, 0, 0, false},
      {"mu-law", 7, 8, 1, 0, 0, 0, false},
      {"extensible adpcm", 2, 16, 2, 16, 0, 0, false},
      {"8 bits in 2 bytes", 1, 8, 2, 0, 0, 0, false},
      {"64-bit float", 3, 64, 8, 0, 0, 0, false},
  };
  for (const Layout& l : layouts) {
    for (int channels : {1, 2}) {
      std::string format = FormatBlock(l, channels);
      std::string frame = wave::Le(l.half, l.container);
      if (channels == 2) frame += wave::Le(l.minusQuarter, l.container);
      std::string data;
      for (int i = 0; i < 8; ++i) data += frame;
      IDirectSoundBuffer* b = nullptr;
      HRESULT r = Make(format.data(), data, &b);
      if (!l.ok) {
        EXPECT_EQ(r, DSERR_BADFORMAT) << l.name;
        continue;
      }
      ASSERT_EQ(r, DS_OK) << l.name << " " << channels;
      b->Play(0, 0, 0);
      auto s = Render(8);
      // The last frame is checked too, since a wrong frame size would still read the first one
      // correctly. A mono sample must appear on both sides.
      for (int frame : {0, 7}) {
        EXPECT_NEAR(s[2 * frame], 16384, 1) << l.name << " " << channels;
        EXPECT_NEAR(s[2 * frame + 1], channels == 2 ? -8192 : 16384, 1) << l.name << " " << channels;
      }
      b->Stop();
    }
  }
  // Rates, channel counts and a short extensible block.
  IDirectSoundBuffer* b = nullptr;
  for (WAVEFORMATEX f : {Pcm(1, 99, 16), Pcm(1, 100001, 16), Pcm(3, 44100, 16)})
    EXPECT_EQ(Make(&f, std::string(12, '\0'), &b), DSERR_BADFORMAT) << f.nSamplesPerSec;
  // The extension declares 21 bytes where the extensible layout needs 22, so it is refused even
  // though the bytes are there.
  std::string shortExtensible = wave::Format(0xFFFE, 1, 44100, 16) + wave::Le(21, 2) + std::string(22, '\0');
  EXPECT_EQ(Make(shortExtensible.data(), std::string(4, '\0'), &b), DSERR_BADFORMAT);
  WAVEFORMATEX f = Pcm(1, 100, 16);
  EXPECT_EQ(Make(&f, std::string(4, '\0'), &b), DS_OK);
  EXPECT_EQ(Make(&f, std::string(2, '\0'), &b), DSERR_INVALIDPARAM);  // under the smallest size
}

TEST_F(Mixer, ThePrimaryBufferFormatIsTheOutputFormat) {
  IDirectSoundBuffer* primary = Primary();
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(host.AudioOutputFormat().rate, 44100);
  EXPECT_EQ(host.AudioOutputFormat().channels, 2);
  EXPECT_EQ(host.AudioOutputFormat().bits, 16);

  // The buffer keeps its own stereo format when the output changes under it, so the mixer has to
  // convert at play time.
  IDirectSoundBuffer* b = Make16(2, 22050, {16384, 0, -16384, 8192, 8192, 8192});
  WAVEFORMATEX mono8 = Pcm(1, 22050, 8);
  ASSERT_EQ(primary->SetFormat(&mono8), DS_OK);
  EXPECT_EQ(host.AudioOutputFormat().rate, 22050);
  EXPECT_EQ(host.AudioOutputFormat().channels, 1);
  EXPECT_EQ(host.AudioOutputFormat().bits, 8);
  // At its own rate each frame is one output frame; left and right fold into one.
  b->Play(0, 0, 0);
  auto s = Render(4);
  // The output is mono, so each index is one frame: the mean of 16384 and 0 is 8192, that of
  // -16384 and 8192 is -4096. The tolerance of 256 is one step of 8-bit output.
  EXPECT_NEAR(s[0], 8192, 256);
  EXPECT_NEAR(s[1], -4096, 256);
  EXPECT_NEAR(s[2], 8192, 256);
  EXPECT_EQ(s[3], 0);

  // Each format breaks one rule: 2 bytes a frame instead of 4, 22050 bytes a second instead of
  // 88200, and 12 bits a sample. A refusal must leave the running output format in place.
  WAVEFORMATEX badAlign = Pcm(2, 22050, 16);
  badAlign.nBlockAlign = 2;
  WAVEFORMATEX badRate = Pcm(2, 22050, 16);
  badRate.nAvgBytesPerSec = 22050;
  WAVEFORMATEX twelve = Pcm(2, 22050, 16);
  twelve.wBitsPerSample = 12;
  for (WAVEFORMATEX* f : {&badAlign, &badRate, &twelve}) EXPECT_EQ(primary->SetFormat(f), DSERR_BADFORMAT);
  EXPECT_EQ(host.AudioOutputFormat().rate, 22050);
  host.RefuseAudio(true);  // the host cannot open the new format
  WAVEFORMATEX stereo44 = Pcm(2, 44100, 16);
  EXPECT_EQ(primary->SetFormat(&stereo44), DSERR_BADFORMAT);
  host.RefuseAudio(false);
  ASSERT_EQ(device->SetCooperativeLevel(kWindow, DSSCL_NORMAL), DS_OK);
  WAVEFORMATEX stereo = Pcm(2, 44100, 16);
  // This format is valid, so the refusal comes from the cooperative level alone.
  EXPECT_EQ(primary->SetFormat(&stereo), DSERR_PRIOLEVELNEEDED);
  primary->Release();
}

TEST_F(Mixer, TheOutputClosesWithTheLastDeviceAndAFailedDeviceIsNone) {
  EXPECT_TRUE(host.AudioOpen());
  device->Release();
  // Cleared so that TearDown does not release the device a second time. A new one is created
  // further down for the remaining checks.
  device = nullptr;
  EXPECT_FALSE(host.AudioOpen());
  IDirectSound* other = nullptr;
  plat::FailCall(plat::FaultCall::DirectSoundCreate, 1);
  EXPECT_EQ(DirectSoundCreate(nullptr, &other, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(other, nullptr);
  host.RefuseAudio(true);
  EXPECT_EQ(DirectSoundCreate(nullptr, &other, nullptr), DSERR_NODRIVER);
  host.RefuseAudio(false);
  ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
  plat::FailCall(plat::FaultCall::CreateSoundBuffer, 1);
  WAVEFORMATEX f = Pcm(1, 44100, 16);
  IDirectSoundBuffer* b = nullptr;
  EXPECT_EQ(Make(&f, std::string(8, '\0'), &b), DSERR_OUTOFMEMORY);
  // The planted failure hits only the first creation, and a failed one must not stop the next from
  // succeeding.
  EXPECT_EQ(Make(&f, std::string(8, '\0'), &b), DS_OK);
}

TEST_F(Mixer, TheClockRendersTheFramesItsTimeHoldsKeepingTheFraction) {
  IDirectSoundBuffer* primary = Primary();
  ASSERT_NE(primary, nullptr);
  WAVEFORMATEX f = Pcm(1, 22050, 16);
  ASSERT_EQ(primary->SetFormat(&f), DS_OK);
  host.ClearAudio();
  // 22.05 frames a millisecond.
  for (int i = 0; i < 3; ++i) host.AdvanceClock(1);
  EXPECT_EQ(host.AudioSamples().size(), 66u);
  // 20 ms hold exactly 441 frames. Dropping the fraction at each call would give 66 + 374 = 440,
  // so this is the check that proves it is kept.
  host.AdvanceClock(17);
  EXPECT_EQ(host.AudioSamples().size(), 441u);
  host.SetClockStep(2);
  // With a clock step set, reading the time moves it on by 2 ms, and that renders sound as well.
  host.Milliseconds();
  EXPECT_EQ(host.AudioSamples().size(), 485u);  // floor(22 * 22.05)
  host.SetClock(5000);
  // Setting the clock is a jump and not time passing, so nothing is rendered for it.
  EXPECT_EQ(host.AudioSamples().size(), 485u);
  primary->Release();
}

// The mixer runs on another thread while the main thread rewrites a playing
// looping buffer: every render of the buffer's length sees one whole write.
TEST_F(Mixer, TheMainThreadRewritesAPlayingBufferWithoutATornChunk) {
  // The render length equals the buffer length at the output rate, so each chunk starts at the
  // buffer's first frame and covers it once. A chunk with two values in it therefore means the
  // mixer saw an unfinished write.
  constexpr int kFrames = 1024;
  IDirectSoundBuffer* b = Make16(1, 44100, Constant(kFrames, 1000));
  b->Play(0, 0, DSBPLAY_LOOPING);
  std::atomic<bool> done{false};
  std::atomic<int> writes{0};
  std::thread mixer([&] {
    for (int i = 0; i < 400; ++i) {
      int before = writes;
      host.RenderAudio(kFrames);
      // Let the writer in between renders, and meet it half-way through a write too.
      for (int spin = 0; spin < 64 && writes == before; ++spin) std::this_thread::yield();
    }
    done = true;
  });
  // The writer fills the region a sample at a time, as a game's copy loop may.
  for (int k = 0; !done; ++k) {
    LPVOID p1, p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(0, kFrames * 2, &p1, &n1, &p2, &n2, 0), DS_OK);
    auto* samples = static_cast<std::int16_t*>(p1);
    // The value steps from 1000 to 20000 and starts over, so successive writes differ and stay
    // within 16 bits.
    for (int i = 0; i < kFrames; ++i) samples[i] = static_cast<std::int16_t>(1000 + (k % 20) * 1000);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    ++writes;
    // These calls touch the playing voice from the main thread while the mixer runs. Volume 0 is
    // the level already in force, so no ramp disturbs the values compared below.
    b->SetVolume(0);
    Cursor(b);
  }
  // The recording is filled on the mixer thread, so it may be read only after the join.
  mixer.join();
  const auto& s = host.AudioSamples();
  ASSERT_EQ(s.size(), 400u * kFrames * 2);
  int torn = 0;
  for (std::size_t chunk = 0; chunk < 400; ++chunk) {
    const std::int16_t* c = s.data() + chunk * kFrames * 2;
    // The source is mono and constant within a write, so left and right alike must equal the
    // chunk's first sample.
    for (int i = 1; i < kFrames * 2; ++i) torn += c[i] != c[0];
  }
  EXPECT_EQ(torn, 0);
  std::set<std::int16_t> seen;
  for (std::size_t chunk = 0; chunk < 400; ++chunk) seen.insert(s[chunk * kFrames * 2]);
  EXPECT_GT(seen.size(), 2u);  // the writes did land between renders
}

}  // namespace
