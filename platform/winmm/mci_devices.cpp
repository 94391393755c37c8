// mciSendStringA and the table of the devices the program opened: one
// sequencer device for each open file, named by its alias, else its file.
//
// Notifications: a command with notify on a device whose play notification
// is still waiting supersedes it; stop, pause, seek and close abort it. A
// play (or resume) with notify notifies at the play's end; every other
// command with notify once it has done its work. A failed command notifies
// nobody.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/winmm/mci_command.h"
#include "platform/winmm/mci_notify.h"
#include "platform/winmm/midi_file.h"
#include "platform/winmm/mmsystem.h"
#include "platform/winmm/sequencer.h"
#include "platform/winmm/synth.h"
#include "platform/winmm/wave_out.h"

namespace plat {

namespace {

constexpr std::uint32_t kWaitStepMs = 5;

struct Device {
  std::string name;
  SequencerDevice seq;
};

struct Table {
  std::vector<std::unique_ptr<Device>> devices;
  DWORD nextId = 1;
};

Table& T() {
  // Never destroyed: the audio thread may play a device until the process ends.
  static Table* table = new Table;
  return *table;
}

Device* Find(const std::string& name) {
  for (auto& d : T().devices) {
    if (SameMciName(d->name, name)) return d.get();
  }
  return nullptr;
}

std::uint64_t MsToMicros(DWORD ms) { return std::uint64_t{ms} * 1000; }
// Rounded as the length is, so that a play at its end stands at the length.
DWORD MicrosToMs(std::uint64_t micros) { return static_cast<DWORD>((micros + 500) / 1000); }

DWORD LengthMs(const Device& d) { return d.seq.piece.file.LengthMilliseconds(); }

// The play notification still waiting goes out with that flag (lock held).
void EndWaitingNotify(Device& d, WPARAM flag) {
  if (!d.seq.notifyPending) return;
  d.seq.notifyPending = false;
  QueueMciNotify(d.seq.notifyWindow, flag, d.seq.id);
}

// Waits for the end of the notification at the play's end (lock held).
void AwaitEnd(Device& d, HWND callback) {
  d.seq.notifyWindow = callback;
  d.seq.notifyPending = callback != nullptr;
}

DWORD Open(const MciCommand& c, HWND callback, std::string& answer) {
  // The bare device plays nothing: this system opens files only.
  if (c.element.empty()) return MCIERR_MISSING_PARAMETER;
  const std::string name = c.Name();
  if (Find(name)) return c.alias.empty() ? MCIERR_DEVICE_OPEN : MCIERR_DUPLICATE_ALIAS;
  MidiFile file;
  if (DWORD e = LoadMidiFile(c.element.c_str(), file)) return e;
  if (T().devices.empty() && !sequencer::Attach()) return MCIERR_SEQ_NOMIDIPRESENT;
  // The SoundFont loads meanwhile, if it has not yet.
  PrepareSynth();
  auto d = std::make_unique<Device>();
  d->name = name;
  d->seq.id = T().nextId++;
  d->seq.piece = SequencePiece(std::move(file));
  answer = std::to_string(d->seq.id);
  if (c.notify) QueueMciNotify(callback, MCI_NOTIFY_SUCCESSFUL, d->seq.id);
  T().devices.push_back(std::move(d));
  return 0;
}

void Close(Device& d) {
  {
    WaveLock hold;
    EndWaitingNotify(d, MCI_NOTIFY_ABORTED);
    sequencer::Forget(d.seq);
  }
  auto& devices = T().devices;
  for (auto it = devices.begin(); it != devices.end(); ++it) {
    if (it->get() == &d) {
      devices.erase(it);
      break;
    }
  }
  if (devices.empty()) sequencer::Detach();
}

DWORD Play(Device& d, const MciCommand& c, HWND callback) {
  const DWORD lengthMs = LengthMs(d);
  if ((c.hasFrom && c.from > lengthMs) || (c.hasTo && c.to > lengthMs)) return MCIERR_OUTOFRANGE;
  {
    WaveLock hold;
    SequencerDevice* playing = sequencer::Playing();
    if (playing && playing != &d.seq) return MCIERR_SEQ_PORT_INUSE;
    const std::uint64_t length = d.seq.piece.lengthMicros;
    std::uint64_t from = c.hasFrom ? std::min(MsToMicros(c.from), length) : sequencer::Position(d.seq);
    std::uint64_t to = c.hasTo ? std::min(MsToMicros(c.to), length) : length;
    if (to < from) return MCIERR_OUTOFRANGE;
    if (c.notify) {
      EndWaitingNotify(d, MCI_NOTIFY_SUPERSEDED);
      AwaitEnd(d, callback);
    }
    if (playing && !c.hasFrom) {
      d.seq.endMicros = to;  // the play goes on to its new end
    } else {
      sequencer::Start(d.seq, from, to);
    }
  }
  if (!c.wait) return 0;
  // The output renders the play to its end meanwhile.
  while (true) {
    {
      WaveLock hold;
      if (d.seq.state != SequencerState::Playing) return 0;
    }
    host::Current().WaitAudio(kWaitStepMs);
  }
}

// A paused play goes on to its end, notifying there; anything else stays.
DWORD Resume(Device& d, HWND callback, bool notify, bool& resumed) {
  resumed = false;
  WaveLock hold;
  if (d.seq.state != SequencerState::Paused) return 0;
  SequencerDevice* playing = sequencer::Playing();
  if (playing && playing != &d.seq) return MCIERR_SEQ_PORT_INUSE;
  if (notify) AwaitEnd(d, callback);
  sequencer::Start(d.seq, sequencer::Position(d.seq), d.seq.endMicros);
  resumed = true;
  return 0;
}

DWORD Seek(Device& d, const MciCommand& c) {
  std::uint64_t micros = 0;
  if (c.seek == MciSeekTarget::End) micros = d.seq.piece.lengthMicros;
  if (c.seek == MciSeekTarget::Position) {
    if (c.to > LengthMs(d)) return MCIERR_OUTOFRANGE;
    micros = std::min(MsToMicros(c.to), d.seq.piece.lengthMicros);
  }
  WaveLock hold;
  EndWaitingNotify(d, MCI_NOTIFY_ABORTED);
  sequencer::Seek(d.seq, micros);
  return 0;
}

void Halt(Device& d, SequencerState state) {
  WaveLock hold;
  EndWaitingNotify(d, MCI_NOTIFY_ABORTED);
  if (d.seq.state == SequencerState::Playing || state == SequencerState::Stopped) sequencer::Halt(d.seq, state);
}

DWORD Status(Device& d, MciStatusItem item, std::string& answer) {
  switch (item) {
    case MciStatusItem::Mode: {
      SequencerState state;
      {
        WaveLock hold;
        state = d.seq.state;
      }
      answer = MciModeName(state == SequencerState::Playing  ? MciMode::Playing
                           : state == SequencerState::Paused ? MciMode::Paused
                                                             : MciMode::Stopped);
      break;
    }
    case MciStatusItem::Length:
      answer = std::to_string(LengthMs(d));
      break;
    case MciStatusItem::Position: {
      WaveLock hold;
      answer = std::to_string(MicrosToMs(sequencer::Position(d.seq)));
      break;
    }
    case MciStatusItem::Ready:
      answer = MciTruth(true);
      break;
    case MciStatusItem::NumberOfTracks:
      // MCI's tracks, not the file's: a piece is one.
      answer = "1";
      break;
    case MciStatusItem::TimeFormat:
      answer = "milliseconds";
      break;
    case MciStatusItem::None:
      return MCIERR_MISSING_PARAMETER;
  }
  return 0;
}

// One command to one open device.
DWORD Run(Device& d, const MciCommand& c, HWND callback, std::string& answer) {
  // A notification of this command's own replaces the one waiting; the
  // commands that end the play abort it themselves.
  const bool endsPlay = c.verb == MciVerb::Stop || c.verb == MciVerb::Pause || c.verb == MciVerb::Seek;
  if (c.notify && !endsPlay && c.verb != MciVerb::Play) {
    WaveLock hold;
    EndWaitingNotify(d, MCI_NOTIFY_SUPERSEDED);
  }
  DWORD e = 0;
  switch (c.verb) {
    case MciVerb::Play:
      return Play(d, c, callback);
    case MciVerb::Resume: {
      bool resumed;
      e = Resume(d, callback, c.notify, resumed);
      if (e || resumed) return e;
      break;
    }
    case MciVerb::Stop:
      Halt(d, SequencerState::Stopped);
      break;
    case MciVerb::Pause:
      Halt(d, SequencerState::Paused);
      break;
    case MciVerb::Seek:
      e = Seek(d, c);
      break;
    case MciVerb::Status:
      e = Status(d, c.item, answer);
      break;
    case MciVerb::Open:
    case MciVerb::Close:
      break;
  }
  if (e == 0 && c.notify) QueueMciNotify(callback, MCI_NOTIFY_SUCCESSFUL, d.seq.id);
  return e;
}

DWORD Send(const MciCommand& c, HWND callback, std::string& answer) {
  if (c.verb == MciVerb::Open) return Open(c, callback, answer);
  if (c.all) {
    // Close, stop, pause and resume: each device in turn.
    std::vector<Device*> all;
    for (auto& d : T().devices) all.push_back(d.get());
    for (Device* d : all) {
      MciCommand one = c;
      one.notify = false;
      if (c.verb == MciVerb::Close) {
        Close(*d);
      } else if (DWORD e = Run(*d, one, nullptr, answer)) {
        return e;
      }
    }
    if (c.notify) QueueMciNotify(callback, MCI_NOTIFY_SUCCESSFUL, MCI_ALL_DEVICE_ID);
    return 0;
  }
  Device* d = Find(c.device);
  if (!d) return MCIERR_INVALID_DEVICE_NAME;
  if (c.verb == MciVerb::Close) {
    DWORD id = d->seq.id;
    Close(*d);
    if (c.notify) QueueMciNotify(callback, MCI_NOTIFY_SUCCESSFUL, id);
    return 0;
  }
  return Run(*d, c, callback, answer);
}

}  // namespace

}  // namespace plat

MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback) {
  if (returnString && returnLength > 0) returnString[0] = 0;
  if (!command) return MCIERR_MISSING_COMMAND_STRING;
  MciCommand c;
  if (DWORD e = ParseMciCommand(command, c)) return e;
  std::string answer;
  if (DWORD e = plat::Send(c, callback, answer)) return e;
  return CopyMciAnswer(answer, returnString, returnLength);
}
