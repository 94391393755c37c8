// The sequencer: events to the synthesiser at their frame, the synthesiser's
// samples into the device output, the end of a play handed to the main
// thread.
#include "platform/winmm/sequencer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <vector>

#include "platform/winmm/mci_notify.h"
#include "platform/winmm/mmsystem.h"
#include "platform/winmm/synth.h"

namespace plat {

SequencedPiece SequencePiece(MidiFile file) {
  SequencedPiece p;
  for (const MidiTrack& t : file.tracks) {
    for (const MidiEvent& e : t.events) {
      if (e.status != 0xFF) p.events.push_back({0, e});
    }
  }
  // Tracks in their order where events fall on one tick.
  std::stable_sort(p.events.begin(), p.events.end(),
                   [](const SequencedEvent& a, const SequencedEvent& b) { return a.event.tick < b.event.tick; });
  for (SequencedEvent& e : p.events) e.micros = file.MicrosecondsAt(e.event.tick);
  p.lengthMicros = file.MicrosecondsAt(file.lengthTicks);
  p.file = std::move(file);
  return p;
}

namespace {

constexpr std::uint64_t kMicrosPerSecond = 1000000;
constexpr int kSlice = 1024;        // frames the synthesiser renders at a time
constexpr int kTailSeconds = 2;     // what the reverb rings on after the last voice

bool Note(std::uint8_t status) {
  std::uint8_t kind = status & 0xF0;
  return kind == 0x80 || kind == 0x90 || kind == 0xA0;
}

class Sequencer final : public WaveSource {
 public:
  bool Attach() { return AttachWaveSource(this); }
  // The devices are all forgotten by then.
  void Detach() { DetachWaveSource(this); }

  void Start(SequencerDevice& d, std::uint64_t from, std::uint64_t to) {
    d.baseMicros = from;
    d.frames = 0;
    d.endMicros = to;
    d.state = SequencerState::Playing;
    d.starting = true;
    device_ = &d;
    quietFrames_ = 0;
    Begin(d);
  }

  void Halt(SequencerDevice& d, SequencerState state) {
    if (d.state == SequencerState::Playing) {
      Rebase(d);
      if (device_ == &d) LetGo();
    }
    d.state = state;
  }

  void Seek(SequencerDevice& d, std::uint64_t micros) {
    Halt(d, SequencerState::Stopped);
    d.baseMicros = micros;
  }

  std::uint64_t Position(const SequencerDevice& d) const { return Micros(d); }

  void Forget(SequencerDevice& d) {
    Halt(d, SequencerState::Stopped);
    if (device_ != &d) return;
    if (synth_) fluid_synth_all_sounds_off(synth_, -1);
    device_ = nullptr;
  }

  SequencerDevice* Playing() {
    return device_ && device_->state == SequencerState::Playing ? device_ : nullptr;
  }

  void FormatChanged(const host::AudioFormat& format) override {
    if (device_ && device_->state == SequencerState::Playing) {
      Rebase(*device_);
    }
    format_ = format;
    SetRate();
  }

  void MixInto(float* mix, int frames) override {
    int done = 0;
    while (done < frames) {
      int n = std::min(frames - done, kSlice);
      bool playing = Settle();
      if (playing) n = static_cast<int>(std::min<std::uint64_t>(Until(*device_), static_cast<std::uint64_t>(n)));
      Render(mix + static_cast<std::size_t>(done) * format_.channels, n);
      if (playing) device_->frames += static_cast<std::uint64_t>(n);
      done += n;
    }
    // A play whose end has come ends with the frames that reached it.
    Settle();
  }

 private:
  // The first frame at or after a time of the play, counted from its base.
  std::uint64_t FrameOf(const SequencerDevice& d, std::uint64_t micros) const {
    if (micros <= d.baseMicros) return 0;
    std::uint64_t rate = static_cast<std::uint64_t>(format_.rate);
    return ((micros - d.baseMicros) * rate + kMicrosPerSecond - 1) / kMicrosPerSecond;
  }

  std::uint64_t Micros(const SequencerDevice& d) const {
    return d.baseMicros + d.frames * kMicrosPerSecond / static_cast<std::uint64_t>(format_.rate);
  }

  // Moves the base to where the play stands, so its frames count from 0
  // (before the rate they were counted at changes).
  void Rebase(SequencerDevice& d) const {
    d.baseMicros = Micros(d);
    d.frames = 0;
  }

  // Sends what is due at the playing device's frame and ends its play when
  // the end has come; whether it still plays.
  bool Settle() {
    if (!device_ || device_->state != SequencerState::Playing) return false;
    SequencerDevice& d = *device_;
    // Until the synthesiser is there the play has not begun: it stands.
    if (d.starting && !Begin(d)) return false;
    const std::vector<SequencedEvent>& events = d.piece.events;
    while (d.nextEvent < events.size() && FrameOf(d, events[d.nextEvent].micros) <= d.frames) {
      Send(d, events[d.nextEvent++].event);
    }
    if (FrameOf(d, d.endMicros) > d.frames) return true;
    End(d);
    return false;
  }

  // Frames until the next event or the end (at least 1 after Settle).
  std::uint64_t Until(const SequencerDevice& d) const {
    std::uint64_t due = FrameOf(d, d.endMicros);
    if (d.nextEvent < d.piece.events.size()) due = std::min(due, FrameOf(d, d.piece.events[d.nextEvent].micros));
    return due - d.frames;
  }

  // Takes up the synthesiser once it is there (made or not).
  bool Adopt() {
    if (synthTaken_) return true;
    if (!SynthReady()) return false;
    synth_ = Synth();
    synthTaken_ = true;
    rateSet_ = kSynthRate;
    SetRate();
    return true;
  }

  // The start of a play: the synthesiser reset and given what comes before
  // the play's position but the notes; false while it is not there yet.
  bool Begin(SequencerDevice& d) {
    if (!Adopt()) return false;
    if (synth_) fluid_synth_system_reset(synth_);
    std::size_t i = 0;
    const std::vector<SequencedEvent>& events = d.piece.events;
    for (; i < events.size() && events[i].micros < d.baseMicros; ++i) {
      if (!Note(events[i].event.status)) Send(d, events[i].event);
    }
    d.nextEvent = i;
    d.starting = false;
    return true;
  }

  void End(SequencerDevice& d) {
    d.state = SequencerState::Stopped;
    d.baseMicros = d.endMicros;
    d.frames = 0;
    // A play that stops short of the piece's end leaves notes sounding.
    LetGo();
    if (d.notifyPending) {
      d.notifyPending = false;
      QueueMciNotify(d.notifyWindow, MCI_NOTIFY_SUCCESSFUL, d.id);
    }
  }

  // Every note into its release; the sustain pedal would hold them.
  void LetGo() {
    if (!synth_) return;
    for (int channel = 0; channel < 16; ++channel) fluid_synth_cc(synth_, channel, 64, 0);
    fluid_synth_all_notes_off(synth_, -1);
  }

  void Send(const SequencerDevice& d, const MidiEvent& e) {
    if (!synth_) return;
    int channel = e.status & 0x0F;
    switch (e.status & 0xF0) {
      case 0x80:
        fluid_synth_noteoff(synth_, channel, e.data1);
        break;
      case 0x90:
        fluid_synth_noteon(synth_, channel, e.data1, e.data2);
        break;
      case 0xA0:
        fluid_synth_key_pressure(synth_, channel, e.data1, e.data2);
        break;
      case 0xB0:
        fluid_synth_cc(synth_, channel, e.data1, e.data2);
        break;
      case 0xC0:
        fluid_synth_program_change(synth_, channel, e.data1);
        break;
      case 0xD0:
        fluid_synth_channel_pressure(synth_, channel, e.data1);
        break;
      case 0xE0:
        fluid_synth_pitch_bend(synth_, channel, e.data1 | (e.data2 << 7));
        break;
      default:
        // A whole system exclusive message; its payload ends with F7.
        if (e.status == 0xF0 && e.length > 1) {
          const auto* data = reinterpret_cast<const char*>(d.piece.file.bytes.data() + e.offset);
          int length = static_cast<int>(e.length) - (data[e.length - 1] == static_cast<char>(0xF7) ? 1 : 0);
          fluid_synth_sysex(synth_, data, length, nullptr, nullptr, nullptr, 0);
        }
        break;
    }
  }

  void SetRate() {
    if (!synth_ || rateSet_ == format_.rate) return;
    // The output's rate changes only when the program picks another format,
    // never while the synthesiser renders (the lock is held).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    fluid_synth_set_sample_rate(synth_, static_cast<float>(format_.rate));
#pragma GCC diagnostic pop
    rateSet_ = format_.rate;
  }

  void Render(float* mix, int frames) {
    if (!synth_) return;
    // Past the reverb's tail a silent synthesiser is not rendered; the next
    // note wakes it.
    if (fluid_synth_get_active_voice_count(synth_) > 0) {
      quietFrames_ = 0;
    } else if (quietFrames_ >= static_cast<std::int64_t>(format_.rate) * kTailSeconds) {
      return;
    } else {
      quietFrames_ += frames;
    }
    left_.resize(static_cast<std::size_t>(frames));
    right_.resize(static_cast<std::size_t>(frames));
    fluid_synth_write_float(synth_, frames, left_.data(), 0, 1, right_.data(), 0, 1);
    if (format_.channels == 2) {
      for (int i = 0; i < frames; ++i) {
        mix[2 * i] += left_[i];
        mix[2 * i + 1] += right_[i];
      }
    } else {
      for (int i = 0; i < frames; ++i) mix[i] += (left_[i] + right_[i]) * 0.5f;
    }
  }

  host::AudioFormat format_;
  fluid_synth_t* synth_ = nullptr;
  bool synthTaken_ = false;
  int rateSet_ = 0;
  SequencerDevice* device_ = nullptr;  // the one that has the synthesiser
  std::int64_t quietFrames_ = 0;
  std::vector<float> left_, right_;
};

Sequencer& Seq() {
  // Never destroyed: the audio thread may render until the process ends.
  static Sequencer* sequencer = new Sequencer;
  return *sequencer;
}

}  // namespace

namespace sequencer {

bool Attach() { return Seq().Attach(); }
void Detach() { Seq().Detach(); }
void Start(SequencerDevice& device, std::uint64_t fromMicros, std::uint64_t toMicros) {
  Seq().Start(device, fromMicros, toMicros);
}
void Halt(SequencerDevice& device, SequencerState state) { Seq().Halt(device, state); }
void Seek(SequencerDevice& device, std::uint64_t micros) { Seq().Seek(device, micros); }
std::uint64_t Position(const SequencerDevice& device) { return Seq().Position(device); }
void Forget(SequencerDevice& device) { Seq().Forget(device); }
SequencerDevice* Playing() { return Seq().Playing(); }

}  // namespace sequencer

}  // namespace plat
