// MCI command strings as mciSendStringA takes them for the sequencer: the
// command, the device it names, its flags and values, parsed and checked
// before any device is asked. Which names are open is the device table's
// business: a command to a name nothing opened is MCIERR_INVALID_DEVICE_NAME
// there. Keywords are case-insensitive; paths and names are kept as written.
// Double quotes hold a path or name with spaces; code page 932 trail bytes
// are never spaces or quotes, so Japanese paths need no care.
#pragma once

#include <string>
#include <string_view>

#include "platform/win_types.h"

enum class MciVerb { Open, Close, Play, Stop, Pause, Resume, Seek, Status };

enum class MciSeekTarget { None, Start, End, Position };

enum class MciStatusItem { None, Mode, Length, Position, Ready, NumberOfTracks, TimeFormat };

enum class MciMode { NotReady, Paused, Playing, Stopped, Open, Seeking };

struct MciCommand {
  MciVerb verb = MciVerb::Open;
  // The device as written: an alias, a device type or, for open, the file.
  std::string device;
  bool all = false;  // the device "all": every device the program opened
  bool notify = false;
  bool wait = false;

  // open: the file (a Windows path, quotes removed; empty for the bare
  // device), the device type in lower case ("sequencer") and the alias.
  std::string element;
  std::string type;
  std::string alias;
  bool shareable = false;

  // play: from and to, in the device's time format.
  bool hasFrom = false;
  DWORD from = 0;
  bool hasTo = false;
  DWORD to = 0;

  // seek: to start, to end or to a position (in `to`).
  MciSeekTarget seek = MciSeekTarget::None;

  // status: the one item asked for.
  MciStatusItem item = MciStatusItem::None;

  // The name later commands use for what open opens: the alias, else the
  // element, else the type.
  std::string Name() const;
};

// Parses a command string; 0 with the command filled in, or the MCIERR_ code
// mciSendStringA answers for it.
DWORD ParseMciCommand(std::string_view text, MciCommand& command);

// Device names compare without case, double-byte characters byte for byte.
bool SameMciName(std::string_view a, std::string_view b);

// The word status mode answers: "playing", "stopped" ...
const char* MciModeName(MciMode mode);

// Copies an answer into the caller's return buffer: 0, or
// MCIERR_PARAM_OVERFLOW (and as much as fits) when it is too small. No
// buffer takes no answer.
DWORD CopyMciAnswer(std::string_view answer, LPSTR buffer, UINT size);

// The answer of status ready and other yes-or-no items.
inline const char* MciTruth(bool value) { return value ? "true" : "false"; }
