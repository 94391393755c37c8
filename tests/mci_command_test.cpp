// MCI command strings: what each parses into, the error code of each that
// does not parse, names, mode words and return buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <string>

#include "platform/winmm/mci_command.h"
#include "platform/winmm/mmsystem.h"

namespace {

// The parsed command in one line, to hold against the table.
std::string Describe(const MciCommand& c) {
  // Indexed by the value of the enum, so both lists must keep the order of MciVerb and
  // MciStatusItem. The empty first item stands for None.
  static const char* const kVerbs[] = {"open", "close", "play", "stop", "pause", "resume", "seek", "status"};
  static const char* const kItems[] = {"", "mode", "length", "position", "ready", "tracks", "format"};
  std::string s = kVerbs[static_cast<int>(c.verb)];
  s += " [" + c.device + "]";
  if (c.all) s += " all";
  // Name() is the alias if one was given, otherwise the device as written, so "open song.midi"
  // shows name=[song.midi].
  if (c.verb == MciVerb::Open) s += " element=[" + c.element + "] type=" + c.type + " name=[" + c.Name() + "]";
  if (c.shareable) s += " shareable";
  if (c.hasFrom) s += " from=" + std::to_string(c.from);
  if (c.hasTo) s += " to=" + std::to_string(c.to);
  if (c.seek == MciSeekTarget::Start) s += " to=start";
  if (c.seek == MciSeekTarget::End) s += " to=end";
  // A seek keeps its number in the same field as the end of a play. The table expects one to=1500
  // for "seek midi to 1500", so hasTo must stay false for a seek or the number would be printed
  // twice.
  if (c.seek == MciSeekTarget::Position) s += " to=" + std::to_string(c.to);
  if (c.item != MciStatusItem::None) s += std::string(" item=") + kItems[static_cast<int>(c.item)];
  if (c.notify) s += " notify";
  if (c.wait) s += " wait";
  return s;
}

// One row of the table: the command text, the expected code with 0 for success, and the line
// Describe should give.
struct Case {
  const char* text;
  DWORD error;
  const char* parsed;  // for error 0
};

const Case kCases[] = {
    // What the framework sends, with a path that has spaces.
    {"open \"C:\\My Games\\bgm\\title song.mid\" type sequencer alias midi", 0,
     "open [C:\\My Games\\bgm\\title song.mid] element=[C:\\My Games\\bgm\\title song.mid] type=sequencer "
     "name=[midi]"},
    {"seek midi to start", 0, "seek [midi] to=start"},
    {"play midi notify", 0, "play [midi] notify"},
    {"stop midi", 0, "stop [midi]"},
    {"close midi", 0, "close [midi]"},
    {"status midi mode", 0, "status [midi] item=mode"},
    // Their everyday neighbours.
    {"status midi length", 0, "status [midi] item=length"},
    {"status midi position wait", 0, "status [midi] item=position wait"},
    {"status midi ready", 0, "status [midi] item=ready"},
    {"status midi number of tracks", 0, "status [midi] item=tracks"},
    {"status midi time format", 0, "status [midi] item=format"},
    {"seek midi to end notify", 0, "seek [midi] to=end notify"},
    {"seek midi to 1500", 0, "seek [midi] to=1500"},
    {"play midi from 0 to 4294967295 wait", 0, "play [midi] from=0 to=4294967295 wait"},
    {"play midi to 20", 0, "play [midi] to=20"},
    {"play midi from 000000000000001", 0, "play [midi] from=1"},
    {"pause midi", 0, "pause [midi]"},
    {"resume midi notify", 0, "resume [midi] notify"},
    {"close all", 0, "close [all] all"},
    {"stop ALL wait", 0, "stop [ALL] all wait"},
    // Keywords without case, spaces of any kind and number, names as written.
    {"  OPEN  c:\\Music\\Song.MID   Alias  BGM\t", 0,
     "open [c:\\Music\\Song.MID] element=[c:\\Music\\Song.MID] type=sequencer name=[BGM]"},
    {"Play BGM Notify", 0, "play [BGM] notify"},
    {"open song.midi", 0, "open [song.midi] element=[song.midi] type=sequencer name=[song.midi]"},
    {"open x.rmi shareable", 0, "open [x.rmi] element=[x.rmi] type=sequencer name=[x.rmi] shareable"},
    {"open sequencer!c:\\a.mid alias m", 0,
     "open [sequencer!c:\\a.mid] element=[c:\\a.mid] type=sequencer name=[m]"},
    {"open sequencer", 0, "open [sequencer] element=[] type=sequencer name=[sequencer]"},
    {"open \"a b\" type SEQUENCER", 0, "open [a b] element=[a b] type=sequencer name=[a b]"},
    {"open a.txt type sequencer alias \"my tune\"", 0,
     "open [a.txt] element=[a.txt] type=sequencer name=[my tune]"},
    // Code page 932 names: trail bytes of 0x5C and letters stay as they are.
    {"open \"\x95\x5C\\\x83\x41.mid\" alias \x83\x61", 0,
     "open [\x95\x5C\\\x83\x41.mid] element=[\x95\x5C\\\x83\x41.mid] type=sequencer name=[\x83\x61]"},

    // Errors.
    {"", MCIERR_MISSING_COMMAND_STRING, nullptr},
    {" \t ", MCIERR_MISSING_COMMAND_STRING, nullptr},
    {"dance midi", MCIERR_UNRECOGNIZED_COMMAND, nullptr},
    {"\"play\" midi", MCIERR_UNRECOGNIZED_COMMAND, nullptr},
    {"play", MCIERR_MISSING_DEVICE_NAME, nullptr},
    {"open \"\" type sequencer", MCIERR_MISSING_DEVICE_NAME, nullptr},
    {"open sequencer! alias m", MCIERR_MISSING_DEVICE_NAME, nullptr},
    {"open \"c:\\a b.mid type sequencer", MCIERR_NO_CLOSING_QUOTE, nullptr},
    {"open c:\\a.mid type waveaudio", MCIERR_INVALID_DEVICE_NAME, nullptr},
    {"open cdaudio", MCIERR_EXTENSION_NOT_FOUND, nullptr},
    {"open c:\\song.wav", MCIERR_EXTENSION_NOT_FOUND, nullptr},
    {"open c:\\mid", MCIERR_EXTENSION_NOT_FOUND, nullptr},
    {"open .mid", MCIERR_EXTENSION_NOT_FOUND, nullptr},
    {"open waveaudio!x.wav", MCIERR_INVALID_DEVICE_NAME, nullptr},
    {"open a.mid alias", MCIERR_MISSING_STRING_ARGUMENT, nullptr},
    {"open a.mid alias \"\"", MCIERR_MISSING_STRING_ARGUMENT, nullptr},
    {"open a.mid type", MCIERR_MISSING_STRING_ARGUMENT, nullptr},
    {"open a.mid alias x alias y", MCIERR_DUPLICATE_FLAGS, nullptr},
    {"open a.mid type sequencer type sequencer", MCIERR_DUPLICATE_FLAGS, nullptr},
    {"play midi notify notify", MCIERR_DUPLICATE_FLAGS, nullptr},
    {"play midi from 1 from 2", MCIERR_DUPLICATE_FLAGS, nullptr},
    {"open a.mid volume 5", MCIERR_UNRECOGNIZED_KEYWORD, nullptr},
    {"play midi repeat", MCIERR_UNRECOGNIZED_KEYWORD, nullptr},
    {"stop midi to 5", MCIERR_UNRECOGNIZED_KEYWORD, nullptr},
    {"play midi \"notify\"", MCIERR_UNRECOGNIZED_KEYWORD, nullptr},
    {"status midi volume", MCIERR_UNRECOGNIZED_KEYWORD, nullptr},
    {"status midi number of", MCIERR_UNRECOGNIZED_KEYWORD, nullptr},
    {"status midi time", MCIERR_UNRECOGNIZED_KEYWORD, nullptr},
    {"status midi", MCIERR_MISSING_PARAMETER, nullptr},
    {"status midi notify", MCIERR_MISSING_PARAMETER, nullptr},
    {"status midi mode length", MCIERR_FLAGS_NOT_COMPATIBLE, nullptr},
    {"seek midi", MCIERR_MISSING_PARAMETER, nullptr},
    {"seek midi to", MCIERR_MISSING_PARAMETER, nullptr},
    {"seek midi to start to end", MCIERR_FLAGS_NOT_COMPATIBLE, nullptr},
    {"seek midi to middle", MCIERR_BAD_INTEGER, nullptr},
    {"play midi from", MCIERR_MISSING_PARAMETER, nullptr},
    {"play midi from -5", MCIERR_BAD_INTEGER, nullptr},
    {"play midi to 4294967296", MCIERR_BAD_INTEGER, nullptr},
    {"play midi from 1.5", MCIERR_BAD_INTEGER, nullptr},
    {"open all", MCIERR_CANNOT_USE_ALL, nullptr},
    {"play all", MCIERR_CANNOT_USE_ALL, nullptr},
    {"seek all to start", MCIERR_CANNOT_USE_ALL, nullptr},
    {"status all mode", MCIERR_CANNOT_USE_ALL, nullptr},
};

TEST(MciCommand, ParsesTheTableOfCommands) {
  for (const Case& c : kCases) {
    MciCommand command;
    DWORD error = ParseMciCommand(c.text, command);
    EXPECT_EQ(error, c.error) << c.text;
    // Both codes are checked because EXPECT_EQ does not stop the test: a failing row has no line
    // to compare, and a command that did not parse is not worth describing.
    if (c.error == 0 && error == 0) {
      EXPECT_EQ(Describe(command), c.parsed) << c.text;
    }
  }
}

TEST(MciCommand, StartsEveryParseFromNothing) {
  MciCommand command;
  // Leaves an alias and a notify behind in the command, neither of which the stop that follows
  // mentions, so they can only show up there if the parse does not clear them.
  ASSERT_EQ(ParseMciCommand("open a.mid alias x notify", command), 0u);
  ASSERT_EQ(ParseMciCommand("stop x", command), 0u);
  EXPECT_EQ(Describe(command), "stop [x]");
  // Describe prints the name for open only, so the alias has to be checked on its own.
  EXPECT_EQ(command.alias, "");
  // A command that fails leaves nothing of the last one either.
  EXPECT_EQ(ParseMciCommand("dance", command), MCIERR_UNRECOGNIZED_COMMAND);
  EXPECT_EQ(command.device, "");
}

TEST(MciCommand, NamesCompareWithoutCaseButDoubleByteCharactersExactly) {
  EXPECT_TRUE(SameMciName("MIDI", "midi"));
  EXPECT_TRUE(SameMciName("C:\\Music\\A.mid", "c:\\music\\a.MID"));
  EXPECT_FALSE(SameMciName("midi", "midi2"));
  EXPECT_FALSE(SameMciName("midi", "mido"));
  // 0x83 0x41 and 0x83 0x61 are two katakana, not one letter in two cases.
  EXPECT_TRUE(SameMciName("\x83\x41", "\x83\x41"));
  // The trail bytes differ by 0x20, just as A and a do. Folding case byte by byte would call these
  // two the same.
  EXPECT_FALSE(SameMciName("\x83\x41", "\x83\x61"));
  // The last letters match without case, so only the trail byte can make the names differ.
  EXPECT_FALSE(SameMciName("\x83\x41x", "\x83\x61X"));
  // After a double-byte character the comparison goes back to ignoring case.
  EXPECT_TRUE(SameMciName("\x83\x41x", "\x83\x41X"));
  // A lead byte with nothing after it: the comparison has to stop at the end of the string and not
  // take the terminator for a trail byte and read on.
  EXPECT_FALSE(SameMciName("\x83", "\x84"));
}

TEST(MciCommand, ModeWordsAndReturnBuffers) {
  EXPECT_STREQ(MciModeName(MciMode::Playing), "playing");
  EXPECT_STREQ(MciModeName(MciMode::Stopped), "stopped");
  EXPECT_STREQ(MciModeName(MciMode::Paused), "paused");
  EXPECT_STREQ(MciModeName(MciMode::NotReady), "not ready");
  EXPECT_STREQ(MciModeName(MciMode::Open), "open");
  EXPECT_STREQ(MciModeName(MciMode::Seeking), "seeking");
  EXPECT_STREQ(MciTruth(true), "true");
  EXPECT_STREQ(MciTruth(false), "false");

  // Exactly room for "stopped" or "playing", seven letters and the terminator.
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(CopyMciAnswer("stopped", buffer, 8), 0u);
  EXPECT_STREQ(buffer, "stopped");
  std::memset(buffer, '#', sizeof buffer);
  // One byte short: six letters and the terminator are written, and the code reports the cut. The
  // text is still terminated, so the caller can use it.
  EXPECT_EQ(CopyMciAnswer("playing", buffer, 7), MCIERR_PARAM_OVERFLOW);
  EXPECT_STREQ(buffer, "playin");
  // The byte just past the given size keeps its mark, so nothing is written beyond it.
  EXPECT_EQ(buffer[7], '#');
  EXPECT_EQ(CopyMciAnswer("", buffer, 1), 0u);
  EXPECT_STREQ(buffer, "");
  // Room for the terminator only: the buffer becomes an empty string, and the lost letter is
  // reported.
  EXPECT_EQ(CopyMciAnswer("x", buffer, 1), MCIERR_PARAM_OVERFLOW);
  EXPECT_STREQ(buffer, "");
  // A size of 0 means that no answer is wanted. It succeeds with or without a buffer, nothing is
  // written, and dropping the text is not an overflow.
  EXPECT_EQ(CopyMciAnswer("stopped", nullptr, 0), 0u);
  buffer[0] = '#';
  EXPECT_EQ(CopyMciAnswer("stopped", buffer, 0), 0u);
  EXPECT_EQ(buffer[0], '#');
}

// Programs written for the system compare results with these numbers.
TEST(MciCommand, ErrorCodesHaveTheirDocumentedNumbers) {
  // The constant comes first, the number it must have second. The numbers are written out so that
  // a change in the header cannot carry over into the test.
  const std::pair<DWORD, DWORD> codes[] = {
      {MCIERR_UNRECOGNIZED_KEYWORD, 259},   {MCIERR_UNRECOGNIZED_COMMAND, 261},
      {MCIERR_INVALID_DEVICE_NAME, 263},    {MCIERR_OUT_OF_MEMORY, 264},
      {MCIERR_DEVICE_OPEN, 265},            {MCIERR_MISSING_COMMAND_STRING, 267},
      {MCIERR_PARAM_OVERFLOW, 268},         {MCIERR_MISSING_STRING_ARGUMENT, 269},
      {MCIERR_BAD_INTEGER, 270},            {MCIERR_MISSING_PARAMETER, 273},
      {MCIERR_FILE_NOT_FOUND, 275},         {MCIERR_CANNOT_USE_ALL, 279},
      {MCIERR_EXTENSION_NOT_FOUND, 281},    {MCIERR_OUTOFRANGE, 282},
      {MCIERR_FLAGS_NOT_COMPATIBLE, 284},   {MCIERR_DUPLICATE_ALIAS, 289},
      {MCIERR_MISSING_DEVICE_NAME, 292},    {MCIERR_NO_CLOSING_QUOTE, 294},
      {MCIERR_DUPLICATE_FLAGS, 295},        {MCIERR_INVALID_FILE, 296},
      {MCIERR_FILE_READ, 348},
  };
  for (const auto& [code, number] : codes) EXPECT_EQ(code, number);
}

}  // namespace
