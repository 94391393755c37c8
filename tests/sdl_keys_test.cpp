/*
 * Checks host::PcKeyFromScancode, which turns an SDL scancode and the Num Lock state into a
 * virtual key, a PC scan code and an extended flag. Two tables hold expected results and go row by
 * row through one comparing helper: the first for keys that ignore Num Lock, the second for the
 * keypad keys that follow it. The other two tests need no table: one feeds codes that must map to
 * nothing, the other walks the whole scancode range looking for keys that collide. The tests share
 * no state and open no window.
 */
#include "platform/host/sdl_keys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "platform/user/user.h"

namespace {

struct Case {
  SDL_Scancode scancode;
  int vk;
  // The code without its prefix byte; `extended` stands for the prefix. Enter and keypad Enter are
  // both VK_RETURN with 0x1C, and only the flag, false and true, separates them.
  int scanCode;
  bool extended;
};

// Uses EXPECT, not ASSERT, so a wrong row reports each field that differs and the remaining rows
// still run. The key's SDL name in the message tells which row failed.
void Expect(const Case& c, bool numLock) {
  host::PcKey k = host::PcKeyFromScancode(c.scancode, numLock);
  EXPECT_EQ(k.vk, c.vk) << SDL_GetScancodeName(c.scancode);
  EXPECT_EQ(k.scanCode, c.scanCode) << SDL_GetScancodeName(c.scancode);
  EXPECT_EQ(k.extended, c.extended) << SDL_GetScancodeName(c.scancode);
}

TEST(SdlKeys, MapsThePcKeyboard) {
  const Case cases[] = {
      {SDL_SCANCODE_A, 'A', 0x1E, false},
      {SDL_SCANCODE_M, 'M', 0x32, false},
      {SDL_SCANCODE_Z, 'Z', 0x2C, false},
      {SDL_SCANCODE_1, '1', 0x02, false},
      {SDL_SCANCODE_9, '9', 0x0A, false},
      {SDL_SCANCODE_0, '0', 0x0B, false},
      {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
      {SDL_SCANCODE_UP, VK_UP, 0x48, true},
      {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
      {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
      {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
      {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
      {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
      {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
      {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
      // Both sides give the one code; the platform tells them apart by
      // scan code (Shift) or flag (Control, Alt).
      {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
      {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
      {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
      {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
      {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
      {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
      {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
      {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
      {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
      {SDL_SCANCODE_F1, VK_F1, 0x3B, false},
      {SDL_SCANCODE_F4, VK_F4, 0x3E, false},
      {SDL_SCANCODE_F10, VK_F10, 0x44, false},
      {SDL_SCANCODE_F11, VK_F1 + 10, 0x57, false},
      {SDL_SCANCODE_F12, VK_F12, 0x58, false},
      {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
      {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
      {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
      {SDL_SCANCODE_END, VK_END, 0x4F, true},
      {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
      {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
      {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
      {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
      {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
      {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
      {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
      {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
      {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
      {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
      {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
      {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
      {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
      {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
      {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
      {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
      {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
      {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
      {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
      {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
      {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
      {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
      {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
      {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
      {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102, 0x73, false},  // ro
      {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5, 0x7D, false},    // yen
      {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT, 0x79, false},
      {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT, 0x7B, false},
      {SDL_SCANCODE_LANG1, VK_KANA, 0x72, false},
      {SDL_SCANCODE_LANG2, VK_KANJI, 0x71, false},
  };
  // Each row runs under both Num Lock states and must give the same result, so a key that depends
  // on Num Lock belongs in the keypad table instead.
  for (const Case& c : cases) {
    Expect(c, true);
    Expect(c, false);  // Num Lock changes only the keypad's digits and point
  }
}

TEST(SdlKeys, KeypadFollowsNumLock) {
  struct KeypadCase {
    SDL_Scancode scancode;
    // Num Lock changes the virtual key alone; the scan code belongs to the key's position, so one
    // value serves both states.
    int vkOn, vkOff, scanCode;
  };
  const KeypadCase cases[] = {
      {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT, 0x52},
      {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END, 0x4F},
      {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN, 0x50},
      {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT, 0x51},
      {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT, 0x4B},
      {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR, 0x4C},
      {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT, 0x4D},
      {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME, 0x47},
      {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP, 0x48},
      {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR, 0x49},
      {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE, 0x53},
  };
  for (const KeypadCase& c : cases) {
    // Never extended: that is what tells them from the navigation block.
    Expect({c.scancode, c.vkOn, c.scanCode, false}, true);
    // With Num Lock off, keypad 4 gives VK_LEFT, 0x4B, false, while the arrow key gives VK_LEFT,
    // 0x4B, true.
    Expect({c.scancode, c.vkOff, c.scanCode, false}, false);
  }
}

TEST(SdlKeys, UnknownAndOutOfRangeGiveNothing) {
  // Covers 0, SDL's unknown key, two real keys left unmapped, and both sides of the upper bound:
  // the last index, one past it, then values far outside and below zero.
  for (int sc : {0, static_cast<int>(SDL_SCANCODE_POWER), static_cast<int>(SDL_SCANCODE_SLEEP),
                 static_cast<int>(SDL_NUM_SCANCODES) - 1,
                 static_cast<int>(SDL_NUM_SCANCODES), -1, 100000}) {
    host::PcKey k = host::PcKeyFromScancode(static_cast<SDL_Scancode>(sc), true);
    EXPECT_EQ(k.vk, 0) << sc;
    EXPECT_EQ(k.scanCode, 0) << sc;
    EXPECT_FALSE(k.extended) << sc;
  }
}

// Two keys must differ in code, scan code or flag, or the platform's key
// state could not tell one key's release from the other's; only names SDL
// gives to one key position may share.
TEST(SdlKeys, EveryMappedKeyIsDistinct) {
  // Each pair has the lower scancode first, because the loop below climbs and looks up (earlier,
  // later). A pair entered the other way round would never match.
  const std::set<std::pair<int, int>> samePosition = {
      {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH},
      {SDL_SCANCODE_MUTE, SDL_SCANCODE_AUDIOMUTE},
  };
  // From the full triple to the lowest scancode that produced it.
  std::map<std::tuple<int, int, bool>, int> first;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    host::PcKey k = host::PcKeyFromScancode(static_cast<SDL_Scancode>(sc), true);
    // A zero virtual key means unmapped; without this skip all unmapped keys would collide with
    // each other.
    if (!k.vk) continue;
    // insert leaves an existing entry alone, so on a collision `it->second` is still the first key
    // with that triple.
    auto [it, added] = first.insert({{k.vk, k.scanCode, k.extended}, sc});
    if (!added) {
      EXPECT_TRUE(samePosition.count({it->second, sc}))
          << SDL_GetScancodeName(static_cast<SDL_Scancode>(it->second)) << " and "
          << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
    }
  }
  // Keeps the test from passing emptily: if nothing were mapped, the loop would find no
  // collisions. Shared positions count once, since this is the number of distinct triples.
  EXPECT_GT(first.size(), 100u);
}

}  // namespace
