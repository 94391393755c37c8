// fuzz-sources: platform/winmm/mci_command.cpp
// fuzz-seeds: fuzz/seeds/mci_command
// Any command string parses or is refused with an MCI error code; a parsed
// open always names the sequencer, and answers never overrun their buffer.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/winmm/mci_command.h"
#include "platform/winmm/mmsystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  MciCommand command;
  DWORD error = ParseMciCommand(text, command);
  if (error != 0 && (error < MCIERR_BASE || error > MCIERR_BASE + 255)) std::abort();
  if (error == 0) {
    if (command.device.empty()) std::abort();
    if (command.verb == MciVerb::Open && command.type != "sequencer") std::abort();
    if (command.verb == MciVerb::Status && command.item == MciStatusItem::None) std::abort();
    if (command.verb == MciVerb::Seek && command.seek == MciSeekTarget::None) std::abort();
  }
  char small[5];
  small[4] = 0x7F;
  CopyMciAnswer(text, small, 4);
  if (small[4] != 0x7F || small[3 < size ? 3 : size] != 0) std::abort();
  return 0;
}
