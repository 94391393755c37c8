// The MCI command-string parser. Byte-level work on text that comes from
// outside the program: no framework state, no code page 932 literals.
#include "platform/winmm/mci_command.h"

#include <cstring>
#include <vector>

#include "platform/kernel/cp932.h"
#include "platform/winmm/mmsystem.h"

namespace {

// The quoted mark matters later: a quoted word is taken as plain text and does not count as a
// keyword.
struct Token {
  std::string text;
  bool quoted = false;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits at white space and returns 0 or an error code. The text open "a b.mid" alias x gives four
// tokens, the second being a b.mid without its quotes.
DWORD Tokenise(std::string_view text, std::vector<Token>& tokens) {
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size()) return 0;
    Token t;
    if (text[i] == '"') {
      std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) return MCIERR_NO_CLOSING_QUOTE;
      t.text = std::string(text.substr(i + 1, close - i - 1));
      t.quoted = true;
      // The closing quote ends the token even when no space follows, so "a"b makes two tokens.
      i = close + 1;
    } else {
      // A quote in the middle of an unquoted word is an ordinary character.
      std::size_t start = i;
      while (i < text.size() && !IsSpace(text[i])) ++i;
      t.text = std::string(text.substr(start, i - start));
    }
    tokens.push_back(std::move(t));
  }
}

// Changes ASCII letters alone and ignores the locale, so bytes of double-byte characters pass
// through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A keyword: an unquoted token equal to the word but for case.
bool Is(const Token& t, const char* word) { return !t.quoted && SameMciName(t.text, word); }

// Accepts decimal digits without sign or spaces, and leaves out untouched on failure.
bool ParseNumber(const std::string& text, DWORD& out) {
  if (text.empty()) return false;
  unsigned long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
    // Checked after each digit, so the 64-bit value cannot wrap however long the text is.
    // 4294967295 passes and 4294967296 is refused.
    if (v > 0xFFFFFFFFull) return false;
  }
  out = static_cast<DWORD>(v);
  return true;
}

bool HasExtension(const std::string& path, const char* ext) {
  std::size_t n = std::strlen(ext);
  // The path must be longer than the extension, so a bare ".mid" does not count as a file.
  return path.size() > n && SameMciName(std::string_view(path).substr(path.size() - n), ext);
}

// Reads the tokens in a fixed order: verb, device name, flags, then a check of the whole. It
// writes straight into the caller's command, so after an error that command may be partly filled.
class Parser {
 public:
  Parser(std::vector<Token> tokens, MciCommand& c) : tokens_(std::move(tokens)), c_(c) {}

  DWORD Run() {
    if (tokens_.empty()) return MCIERR_MISSING_COMMAND_STRING;
    const Token& verb = tokens_[0];
    static const struct {
      const char* word;
      MciVerb verb;
    } kVerbs[] = {{"open", MciVerb::Open},   {"close", MciVerb::Close},   {"play", MciVerb::Play},
                  {"stop", MciVerb::Stop},   {"pause", MciVerb::Pause},   {"resume", MciVerb::Resume},
                  {"seek", MciVerb::Seek},   {"status", MciVerb::Status}};
    bool known = false;
    for (const auto& v : kVerbs) {
      if (Is(verb, v.word)) {
        c_.verb = v.verb;
        known = true;
      }
    }
    if (!known) return MCIERR_UNRECOGNIZED_COMMAND;
    if (tokens_.size() < 2 || tokens_[1].text.empty()) return MCIERR_MISSING_DEVICE_NAME;
    c_.device = tokens_[1].text;
    // Quoting "all" makes it an ordinary device name.
    c_.all = Is(tokens_[1], "all");
    if (c_.all && (c_.verb == MciVerb::Open || c_.verb == MciVerb::Play || c_.verb == MciVerb::Seek ||
                   c_.verb == MciVerb::Status))
      return MCIERR_CANNOT_USE_ALL;
    pos_ = 2;
    // Flag takes at least one token per call, so the loop ends.
    while (pos_ < tokens_.size()) {
      if (DWORD e = Flag()) return e;
    }
    return Finish();
  }

 private:
  bool More() const { return pos_ < tokens_.size(); }

  // The string after a keyword.
  DWORD Argument(std::string& out) {
    if (!More()) return MCIERR_MISSING_STRING_ARGUMENT;
    // Whatever comes next is taken, even a word that looks like a keyword: alias wait names the
    // device "wait". An empty quoted string is refused.
    out = tokens_[pos_++].text;
    return out.empty() ? MCIERR_MISSING_STRING_ARGUMENT : 0;
  }

  DWORD Number(DWORD& out) {
    if (!More()) return MCIERR_MISSING_PARAMETER;
    return ParseNumber(tokens_[pos_++].text, out) ? 0 : MCIERR_BAD_INTEGER;
  }

  // A flag given twice is refused.
  static DWORD Once(bool& seen) {
    if (seen) return MCIERR_DUPLICATE_FLAGS;
    seen = true;
    return 0;
  }

  DWORD Flag() {
    const Token& t = tokens_[pos_++];
    // Both of these are accepted by every verb, so they are tested before the verb is looked at.
    if (Is(t, "notify")) return Once(c_.notify);
    if (Is(t, "wait")) return Once(c_.wait);
    switch (c_.verb) {
      case MciVerb::Open:
        // Once gives non-zero on a repeat, which selects the duplicate error; on first use it
        // gives 0 and the argument is read.
        if (Is(t, "type")) return Once(typeSeen_) ? MCIERR_DUPLICATE_FLAGS : Argument(c_.type);
        if (Is(t, "alias")) return Once(aliasSeen_) ? MCIERR_DUPLICATE_FLAGS : Argument(c_.alias);
        if (Is(t, "shareable")) return Once(c_.shareable);
        break;
      case MciVerb::Play:
        if (Is(t, "from")) return Once(c_.hasFrom) ? MCIERR_DUPLICATE_FLAGS : Number(c_.from);
        if (Is(t, "to")) return Once(c_.hasTo) ? MCIERR_DUPLICATE_FLAGS : Number(c_.to);
        break;
      case MciVerb::Seek:
        if (Is(t, "to")) return SeekTarget();
        break;
      case MciVerb::Status:
        return StatusItem(t);
      // Close, stop, pause and resume have no flags of their own.
      default:
        break;
    }
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }

  DWORD SeekTarget() {
    // One target per command: seek x to start to end is refused at the second "to".
    if (c_.seek != MciSeekTarget::None) return MCIERR_FLAGS_NOT_COMPATIBLE;
    if (!More()) return MCIERR_MISSING_PARAMETER;
    if (Is(tokens_[pos_], "start")) {
      ++pos_;
      c_.seek = MciSeekTarget::Start;
      return 0;
    }
    if (Is(tokens_[pos_], "end")) {
      ++pos_;
      c_.seek = MciSeekTarget::End;
      return 0;
    }
    // Neither word matched, so a number must follow: seek x to 500 sets Position and stores 500.
    c_.seek = MciSeekTarget::Position;
    return Number(c_.to);
  }

  // Some items take several words, such as number of tracks. If the later words do not match, item
  // stays None and the whole command fails.
  DWORD StatusItem(const Token& t) {
    MciStatusItem item = MciStatusItem::None;
    if (Is(t, "mode")) item = MciStatusItem::Mode;
    else if (Is(t, "length")) item = MciStatusItem::Length;
    else if (Is(t, "position")) item = MciStatusItem::Position;
    else if (Is(t, "ready")) item = MciStatusItem::Ready;
    else if (Is(t, "number") && Next("of") && Next("tracks")) item = MciStatusItem::NumberOfTracks;
    else if (Is(t, "time") && Next("format")) item = MciStatusItem::TimeFormat;
    if (item == MciStatusItem::None) return MCIERR_UNRECOGNIZED_KEYWORD;
    // A second item is refused even when it repeats the first.
    if (c_.item != MciStatusItem::None) return MCIERR_FLAGS_NOT_COMPATIBLE;
    c_.item = item;
    return 0;
  }

  // Takes the next token when it is that word.
  bool Next(const char* word) {
    if (!More() || !Is(tokens_[pos_], word)) return false;
    ++pos_;
    return true;
  }

  // Catches what shows up only once all tokens are read, such as a seek without a target or a
  // status without an item.
  DWORD Finish() {
    switch (c_.verb) {
      case MciVerb::Open:
        return FinishOpen();
      case MciVerb::Seek:
        return c_.seek == MciSeekTarget::None ? MCIERR_MISSING_PARAMETER : 0;
      case MciVerb::Status:
        return c_.item == MciStatusItem::None ? MCIERR_MISSING_PARAMETER : 0;
      default:
        return 0;
    }
  }

  DWORD FinishOpen() {
    std::string& type = c_.type;
    if (!typeSeen_) {
      // Splits at the first exclamation mark: sequencer!song.mid gives the type sequencer and the
      // element song.mid.
      std::size_t bang = c_.device.find('!');
      if (bang != std::string::npos) {
        type = c_.device.substr(0, bang);
        c_.element = c_.device.substr(bang + 1);
        if (c_.element.empty()) return MCIERR_MISSING_DEVICE_NAME;
      } else if (SameMciName(c_.device, "sequencer")) {
        // Opens the device without a file, so the element stays empty.
        type = c_.device;
      } else {
        c_.element = c_.device;
        // Files name their device by their extension.
        if (!HasExtension(c_.element, ".mid") && !HasExtension(c_.element, ".midi") &&
            !HasExtension(c_.element, ".rmi"))
          return MCIERR_EXTENSION_NOT_FOUND;
        type = "sequencer";
      }
    } else {
      // With an explicit type the whole device name is the element, and its extension is not
      // checked.
      c_.element = c_.device;
    }
    // Lowered because the comparison below is exact, so SEQUENCER is accepted too.
    for (char& ch : type) ch = Lower(ch);
    // The sequencer is the one device this system has.
    return type == "sequencer" ? 0 : MCIERR_INVALID_DEVICE_NAME;
  }

  std::vector<Token> tokens_;
  MciCommand& c_;
  std::size_t pos_ = 0;
  bool typeSeen_ = false;
  bool aliasSeen_ = false;
};

}  // namespace

// The alias wins over the file, and the type serves when the device was opened without one.
std::string MciCommand::Name() const {
  if (!alias.empty()) return alias;
  if (!element.empty()) return element;
  return type;
}

DWORD ParseMciCommand(std::string_view text, MciCommand& command) {
  // Cleared first, so nothing from an earlier parse survives, even when this one fails.
  command = MciCommand{};
  std::vector<Token> tokens;
  if (DWORD e = Tokenise(text, tokens)) return e;
  return Parser(std::move(tokens), command).Run();
}

bool SameMciName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The second byte of a double-byte character can look like a letter. 0x83 0x41 and 0x83 0x61
    // are different characters, so such pairs must match exactly and are stepped over together.
    if (plat::IsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

const char* MciModeName(MciMode mode) {
  switch (mode) {
    case MciMode::NotReady:
      return "not ready";
    case MciMode::Paused:
      return "paused";
    case MciMode::Playing:
      return "playing";
    case MciMode::Stopped:
      return "stopped";
    case MciMode::Open:
      return "open";
    case MciMode::Seeking:
      return "seeking";
  }
  // Reached when the value is none of the listed modes.
  return "not ready";
}

DWORD CopyMciAnswer(std::string_view answer, LPSTR buffer, UINT size) {
  // Without a buffer there is nowhere to put the answer, and that counts as success.
  if (!buffer || size == 0) return 0;
  // The size includes the terminating zero: "stopped" fits in 8 bytes, while 7 bytes receive
  // "stoppe" and the overflow error.
  if (answer.size() >= size) {
    std::memcpy(buffer, answer.data(), size - 1);
    buffer[size - 1] = 0;
    return MCIERR_PARAM_OVERFLOW;
  }
  std::memcpy(buffer, answer.data(), answer.size());
  buffer[answer.size()] = 0;
  return 0;
}
