#include "platform/host/sdl_keys.h"

#include <array>

namespace host {

namespace {

struct Entry {
  SDL_Scancode scancode;
  int vk;
  int scanCode;
  bool extended;
};

constexpr bool E = true;   // E0-prefixed key
constexpr bool N = false;

// Virtual-key codes as Windows numbers them; scan codes of set 1.
constexpr Entry kKeys[] = {
    // Letters.
    {SDL_SCANCODE_A, 'A', 0x1E, N}, {SDL_SCANCODE_B, 'B', 0x30, N},
    {SDL_SCANCODE_C, 'C', 0x2E, N}, {SDL_SCANCODE_D, 'D', 0x20, N},
    {SDL_SCANCODE_E, 'E', 0x12, N}, {SDL_SCANCODE_F, 'F', 0x21, N},
    {SDL_SCANCODE_G, 'G', 0x22, N}, {SDL_SCANCODE_H, 'H', 0x23, N},
    {SDL_SCANCODE_I, 'I', 0x17, N}, {SDL_SCANCODE_J, 'J', 0x24, N},
    {SDL_SCANCODE_K, 'K', 0x25, N}, {SDL_SCANCODE_L, 'L', 0x26, N},
    {SDL_SCANCODE_M, 'M', 0x32, N}, {SDL_SCANCODE_N, 'N', 0x31, N},
    {SDL_SCANCODE_O, 'O', 0x18, N}, {SDL_SCANCODE_P, 'P', 0x19, N},
    {SDL_SCANCODE_Q, 'Q', 0x10, N}, {SDL_SCANCODE_R, 'R', 0x13, N},
    {SDL_SCANCODE_S, 'S', 0x1F, N}, {SDL_SCANCODE_T, 'T', 0x14, N},
    {SDL_SCANCODE_U, 'U', 0x16, N}, {SDL_SCANCODE_V, 'V', 0x2F, N},
    {SDL_SCANCODE_W, 'W', 0x11, N}, {SDL_SCANCODE_X, 'X', 0x2D, N},
    {SDL_SCANCODE_Y, 'Y', 0x15, N}, {SDL_SCANCODE_Z, 'Z', 0x2C, N},
    // Digits of the main block.
    {SDL_SCANCODE_1, '1', 0x02, N}, {SDL_SCANCODE_2, '2', 0x03, N},
    {SDL_SCANCODE_3, '3', 0x04, N}, {SDL_SCANCODE_4, '4', 0x05, N},
    {SDL_SCANCODE_5, '5', 0x06, N}, {SDL_SCANCODE_6, '6', 0x07, N},
    {SDL_SCANCODE_7, '7', 0x08, N}, {SDL_SCANCODE_8, '8', 0x09, N},
    {SDL_SCANCODE_9, '9', 0x0A, N}, {SDL_SCANCODE_0, '0', 0x0B, N},
    // Controls of the main block.
    {SDL_SCANCODE_RETURN, 0x0D, 0x1C, N},
    {SDL_SCANCODE_ESCAPE, 0x1B, 0x01, N},
    {SDL_SCANCODE_BACKSPACE, 0x08, 0x0E, N},
    {SDL_SCANCODE_TAB, 0x09, 0x0F, N},
    {SDL_SCANCODE_SPACE, 0x20, 0x39, N},
    {SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A, N},
    {SDL_SCANCODE_LSHIFT, 0x10, 0x2A, N},
    {SDL_SCANCODE_RSHIFT, 0x10, 0x36, N},  // told apart by its scan code, not the flag
    {SDL_SCANCODE_LCTRL, 0x11, 0x1D, N},
    {SDL_SCANCODE_RCTRL, 0x11, 0x1D, E},
    {SDL_SCANCODE_LALT, 0x12, 0x38, N},
    {SDL_SCANCODE_RALT, 0x12, 0x38, E},
    {SDL_SCANCODE_LGUI, 0x5B, 0x5B, E},
    {SDL_SCANCODE_RGUI, 0x5C, 0x5C, E},
    {SDL_SCANCODE_APPLICATION, 0x5D, 0x5D, E},
    // Punctuation (OEM keys).
    {SDL_SCANCODE_MINUS, 0xBD, 0x0C, N},
    {SDL_SCANCODE_EQUALS, 0xBB, 0x0D, N},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A, N},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0x1B, N},
    {SDL_SCANCODE_BACKSLASH, 0xDC, 0x2B, N},
    {SDL_SCANCODE_NONUSHASH, 0xDC, 0x2B, N},  // the same key position on ISO boards
    {SDL_SCANCODE_SEMICOLON, 0xBA, 0x27, N},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, 0x28, N},
    {SDL_SCANCODE_GRAVE, 0xC0, 0x29, N},
    {SDL_SCANCODE_COMMA, 0xBC, 0x33, N},
    {SDL_SCANCODE_PERIOD, 0xBE, 0x34, N},
    {SDL_SCANCODE_SLASH, 0xBF, 0x35, N},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0x56, N},
    // Function keys.
    {SDL_SCANCODE_F1, 0x70, 0x3B, N}, {SDL_SCANCODE_F2, 0x71, 0x3C, N},
    {SDL_SCANCODE_F3, 0x72, 0x3D, N}, {SDL_SCANCODE_F4, 0x73, 0x3E, N},
    {SDL_SCANCODE_F5, 0x74, 0x3F, N}, {SDL_SCANCODE_F6, 0x75, 0x40, N},
    {SDL_SCANCODE_F7, 0x76, 0x41, N}, {SDL_SCANCODE_F8, 0x77, 0x42, N},
    {SDL_SCANCODE_F9, 0x78, 0x43, N}, {SDL_SCANCODE_F10, 0x79, 0x44, N},
    {SDL_SCANCODE_F11, 0x7A, 0x57, N}, {SDL_SCANCODE_F12, 0x7B, 0x58, N},
    {SDL_SCANCODE_F13, 0x7C, 0x64, N}, {SDL_SCANCODE_F14, 0x7D, 0x65, N},
    {SDL_SCANCODE_F15, 0x7E, 0x66, N}, {SDL_SCANCODE_F16, 0x7F, 0x67, N},
    {SDL_SCANCODE_F17, 0x80, 0x68, N}, {SDL_SCANCODE_F18, 0x81, 0x69, N},
    {SDL_SCANCODE_F19, 0x82, 0x6A, N}, {SDL_SCANCODE_F20, 0x83, 0x6B, N},
    {SDL_SCANCODE_F21, 0x84, 0x6C, N}, {SDL_SCANCODE_F22, 0x85, 0x6D, N},
    {SDL_SCANCODE_F23, 0x86, 0x6E, N}, {SDL_SCANCODE_F24, 0x87, 0x76, N},
    // Print Screen, Scroll Lock and Pause. Windows reports Pause on 0x45
    // without the flag and Num Lock on 0x45 with it.
    {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0x37, E},
    {SDL_SCANCODE_SCROLLLOCK, 0x91, 0x46, N},
    {SDL_SCANCODE_PAUSE, 0x13, 0x45, N},
    // The navigation block and the arrows.
    {SDL_SCANCODE_INSERT, 0x2D, 0x52, E},
    {SDL_SCANCODE_DELETE, 0x2E, 0x53, E},
    {SDL_SCANCODE_HOME, 0x24, 0x47, E},
    {SDL_SCANCODE_END, 0x23, 0x4F, E},
    {SDL_SCANCODE_PAGEUP, 0x21, 0x49, E},
    {SDL_SCANCODE_PAGEDOWN, 0x22, 0x51, E},
    {SDL_SCANCODE_LEFT, 0x25, 0x4B, E},
    {SDL_SCANCODE_UP, 0x26, 0x48, E},
    {SDL_SCANCODE_RIGHT, 0x27, 0x4D, E},
    {SDL_SCANCODE_DOWN, 0x28, 0x50, E},
    // The numeric keypad (digits and point with Num Lock on; see below).
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x45, E},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0x35, E},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37, N},
    {SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A, N},
    {SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E, N},
    {SDL_SCANCODE_KP_ENTER, 0x0D, 0x1C, E},
    {SDL_SCANCODE_KP_7, 0x67, 0x47, N}, {SDL_SCANCODE_KP_8, 0x68, 0x48, N},
    {SDL_SCANCODE_KP_9, 0x69, 0x49, N}, {SDL_SCANCODE_KP_4, 0x64, 0x4B, N},
    {SDL_SCANCODE_KP_5, 0x65, 0x4C, N}, {SDL_SCANCODE_KP_6, 0x66, 0x4D, N},
    {SDL_SCANCODE_KP_1, 0x61, 0x4F, N}, {SDL_SCANCODE_KP_2, 0x62, 0x50, N},
    {SDL_SCANCODE_KP_3, 0x63, 0x51, N}, {SDL_SCANCODE_KP_0, 0x60, 0x52, N},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x53, N},
    {SDL_SCANCODE_KP_COMMA, 0x6C, 0x7E, N},  // the separator of a Brazilian keypad
    // Japanese keyboard: ro, katakana/hiragana, yen, henkan, muhenkan.
    {SDL_SCANCODE_INTERNATIONAL1, 0xE2, 0x73, N},
    {SDL_SCANCODE_INTERNATIONAL2, 0xF2, 0x70, N},
    {SDL_SCANCODE_INTERNATIONAL3, 0xDC, 0x7D, N},
    {SDL_SCANCODE_INTERNATIONAL4, 0x1C, 0x79, N},
    {SDL_SCANCODE_INTERNATIONAL5, 0x1D, 0x7B, N},
    // Kana and eisu of other boards; katakana, hiragana, zenkaku/hankaku
    // where the keyboard reports them as keys of their own.
    {SDL_SCANCODE_LANG1, 0x15, 0x72, N},
    {SDL_SCANCODE_LANG2, 0x19, 0x71, N},
    {SDL_SCANCODE_LANG3, 0xF1, 0x78, N},
    {SDL_SCANCODE_LANG4, 0xF2, 0x77, N},
    {SDL_SCANCODE_LANG5, 0xF3, 0x76, N},
    // Media keys.
    {SDL_SCANCODE_MUTE, 0xAD, 0x20, E},
    {SDL_SCANCODE_AUDIOMUTE, 0xAD, 0x20, E},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE, 0x2E, E},
    {SDL_SCANCODE_VOLUMEUP, 0xAF, 0x30, E},
    {SDL_SCANCODE_AUDIONEXT, 0xB0, 0x19, E},
    {SDL_SCANCODE_AUDIOPREV, 0xB1, 0x10, E},
    {SDL_SCANCODE_AUDIOSTOP, 0xB2, 0x24, E},
    {SDL_SCANCODE_AUDIOPLAY, 0xB3, 0x22, E},
};

using Table = std::array<PcKey, SDL_NUM_SCANCODES>;

constexpr Table BuildTable() {
  Table t{};
  for (const Entry& e : kKeys) t[e.scancode] = {e.vk, e.scanCode, e.extended};
  return t;
}

constexpr Table kTable = BuildTable();

// Keypad digits and point with Num Lock off, from keypad 1 to keypad point:
// End, Down, Page Down, Left, Clear, Right, Home, Up, Page Up, Insert, Delete.
constexpr int kKeypadNavigation[] = {0x23, 0x28, 0x22, 0x25, 0x0C, 0x27,
                                     0x24, 0x26, 0x21, 0x2D, 0x2E};

}  // namespace

PcKey PcKeyFromScancode(SDL_Scancode scancode, bool numLock) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return {};
  PcKey key = kTable[scancode];
  if (!numLock && scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_PERIOD)
    key.vk = kKeypadNavigation[scancode - SDL_SCANCODE_KP_1];
  return key;
}

}  // namespace host
