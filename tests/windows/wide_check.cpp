// Checks of the Windows build's own forms, run under Wine by the Wine tests:
// code page 932 to UTF-16 and back, the calls that hand text back, and the
// file opening. Works in the folder its argument names (or the current one).
// Prints each failed check and "N passed, N failed"; exits 1
// when one failed.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/cp932.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

int Passed = 0, Failed = 0;

void Check(bool ok, const char* what) {
  if (ok) {
    ++Passed;
  } else {
    ++Failed;
    std::printf("FAILED: %s\n", what);
  }
}

std::string Hex(const std::string& s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

void Conversions() {
  // "エラー発生" and a backslash path: the code page's own characters.
  const std::string japanese = "\x83\x47\x83\x89\x81\x5B\x94\xAD\x90\xB6";
  Check(zuwin::Widen(japanese) == L"\u30A8\u30E9\u30FC\u767A\u751F", "Japanese text widens");
  Check(zuwin::Narrow(L"\u30A8\u30E9\u30FC\u767A\u751F") == japanese, "Japanese text narrows");
  Check(zuwin::Widen("C:\\\x95\x5C\\a") == L"C:\\\u8868\\a", "a trail byte 0x5C is no backslash");
  // What the code page lacks travels as the user-defined characters that
  // carry its UTF-8 bytes, and comes back whole: e-acute (C3 A9), a Hangul
  // syllable (ED 95 9C),
  // an emoji (a surrogate pair, F0 9F 8E AE), the yen sign (C2 A5).
  for (const wchar_t* name : {L"caf\u00E9", L"\uD55C\uAE00", L"\U0001F3AE.bmp", L"\u00A5", L"a\\\u00E9\\b"}) {
    std::string narrow = zuwin::Narrow(name);
    Check(zuwin::Widen(narrow) == name, ("round trip of " + Hex(narrow)).c_str());
    Check(narrow.find('?') == std::string::npos, "nothing lost as '?'");
  }
  Check(zuwin::Narrow(L"caf\u00E9") == "caf\xF1\x47\xF0\xEA", "e-acute is carried as F1 47 F0 EA");
  // A carrying character that stands on its own stays itself, and a lone
  // half of a surrogate pair is no character.
  Check(zuwin::Widen("\xF0\xEA") == L"\uE0A9", "a carrier that starts no character stays");
  Check(zuwin::Narrow(std::wstring(1, wchar_t(0xD800))) == "?", "half a surrogate pair");
  Check(plat::LastBackslash("a\\\x95\x5C") == 1, "LastBackslash steps over a double-byte character");
  // The host's text is UTF-8: a path is its own host path, and what the code
  // page lacks is '?' on the way back.
  Check(plat::HostPath("C:\\\x95\x5C\\a") == "C:\\\xE8\xA1\xA8\\a", "HostPath");
  Check(plat::Utf8ToCp932("\xE8\xA1\xA8 caf\xC3\xA9") == "\x95\x5C caf?", "Utf8ToCp932");
}

void TextHandedBack() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  Check(n > 0 && std::strstr(path, "wide_check.exe") != nullptr, "GetModuleFileNameA");
  char small[4];
  Check(GetModuleFileNameA(nullptr, small, sizeof small) == sizeof small && small[3] == 0 &&
            GetLastError() == ERROR_INSUFFICIENT_BUFFER,
        "GetModuleFileNameA cut to its buffer");
  char upper[] = "abc\x82\xA0z\x83\x61";  // あ and a trail byte that is a letter
  CharUpperBuffA(upper, 8);
  Check(std::string(upper) == "ABC\x82\xA0Z\x83\x61", "CharUpperBuffA keeps double-byte characters");
  Check(IsDBCSLeadByte(0x83) && !IsDBCSLeadByte('a'), "lead bytes are code page 932's");
}

void Files() {
  // A file with a name the code page lacks: made through the wide call,
  // found by the ANSI search, opened by the carried name.
  const wchar_t* wide = L"check-\uD55C.txt";
  HANDLE h = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  Check(h != INVALID_HANDLE_VALUE, "make the file");
  CloseHandle(h);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("check-*.txt", &found);
  Check(search != INVALID_HANDLE_VALUE, "FindFirstFileA finds it");
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    std::FILE* f = OpenStream(found.cFileName, "rb");
    Check(f != nullptr, "OpenStream opens the name found");
    if (f) std::fclose(f);
    Check(DeleteFileA(found.cFileName), "DeleteFileA removes it");
  }
  Check(OpenStream("nul", "rb") == nullptr, "a device is no file");
  Check(OpenStream("", "rb") == nullptr && OpenStream("x", "q") == nullptr, "no name, no mode");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && !SetCurrentDirectoryA(argv[1])) return 2;
  Conversions();
  TextHandedBack();
  Files();
  std::printf("%d passed, %d failed\n", Passed, Failed);
  return Failed ? 1 : 0;
}
