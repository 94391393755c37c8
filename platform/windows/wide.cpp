// The ANSI calls of the framework as wide calls, code page 932 at one side.
#define ZU_WIDE_DEFINITIONS
#include "platform/windows/win32.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/fixed_clock.h"
#include "platform/kernel/cp932.h"
#include "platform/user/message_box.h"

namespace zuwin {

namespace {

// Named in every code page 932 conversion here in place of CP_ACP, which would follow the system's
// language.
constexpr UINT kCodePage = 932;

// The user-defined characters that carry one byte each: U+E000 + byte, for
// the bytes 0x5C and 0x80-0xFF (the ones a UTF-8 character can hold).
bool IsCarrier(char32_t c) { return c == 0xE05C || (c >= 0xE080 && c <= 0xE0FF); }

void AppendCarried(std::string& out, unsigned char byte) {
  // U+E000-U+E757 are F040-F9FC, 188 to a lead byte, trail bytes 40-7E, 80-FC.
  unsigned index = byte;
  // Byte 0xE3 is 227: lead 0xF0 + 1, trail 227 - 188 = 39, so F1 67. Byte 0x80 is 128: lead F0,
  // and 128 - 63 = 65 past 0x80 gives C1. The jump from 7E to 80 is there because 7F is no trail
  // byte.
  unsigned trail = index % 188;
  out += static_cast<char>(0xF0 + index / 188);
  out += static_cast<char>(trail < 63 ? 0x40 + trail : 0x80 + trail - 63);
}

void AppendUtf16(std::wstring& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<wchar_t>(c);
  } else {
    // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, make D83D and the lower ten, 0x200,
    // make DE00.
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  }
}

// The code point a run of carried bytes starts with, and its length in
// bytes; 0 when the bytes are no UTF-8 character.
std::size_t DecodeUtf8(const std::vector<unsigned char>& b, std::size_t i, char32_t& c) {
  unsigned char lead = b[i];
  // A continuation byte (0x80-0xBF) or one from 0xF8 up cannot start a character and gets length
  // 0.
  std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > b.size()) return 0;
  // The shift leaves just the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
  // bytes. E3 81 82 gives 3, then 0xC1, then U+3042.
  c = n == 1 ? lead : lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((b[i + k] & 0xC0) != 0x80) return 0;
    c = c << 6 | (b[i + k] & 0x3F);
  }
  // The least code point each length may hold. Without it an overlong form would pass: C1 9C would
  // read as a backslash, 0x5C, which has to be one byte.
  static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

// Turns each run of carrying characters back into the characters whose
// UTF-8 bytes they carry; a carrier that starts no whole character stays.
std::wstring Uncarry(const std::wstring& in) {
  std::wstring out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    if (!IsCarrier(in[i])) {
      out += in[i++];
      continue;
    }
    std::vector<unsigned char> bytes;
    // The whole run is gathered first, because one character's bytes lie in up to four carriers in
    // a row.
    std::size_t end = i;
    while (end < in.size() && IsCarrier(in[end])) bytes.push_back(static_cast<unsigned char>(in[end++] - 0xE000));
    for (std::size_t k = 0; k < bytes.size();) {
      char32_t c = 0;
      std::size_t n = DecodeUtf8(bytes, k, c);
      if (n) {
        AppendUtf16(out, c);
        k += n;
      } else {
        // Only one byte is given up, so that a whole character starting at the next byte is still
        // found.
        out += static_cast<wchar_t>(0xE000 + bytes[k++]);
      }
    }
    i = end;
  }
  return out;
}

// Copies a code page 932 text into a buffer of `size` bytes with its end
// mark, cut before a character that does not fit whole; the bytes copied.
std::size_t CopyOut(const std::string& text, char* buffer, std::size_t size) {
  // With no room even for the end mark nothing is written, so the buffer is not terminated in this
  // case.
  if (!buffer || size == 0) return 0;
  std::size_t n = 0;
  while (n < text.size()) {
    // A lead byte that ends the text has no trail byte and counts as one, which keeps the copy
    // inside the text.
    std::size_t step = plat::IsLeadByte(static_cast<unsigned char>(text[n])) && n + 1 < text.size() ? 2 : 1;
    // One byte stays free for the end mark. Two double-byte characters into a buffer of 4: the
    // first fits in the 3 usable bytes, the second would need 4, so 2 bytes are copied.
    if (n + step > size - 1) break;
    n += step;
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

std::wstring WidenZ(LPCSTR text) { return text ? Widen(text) : std::wstring(); }
// Keeps a null argument apart from an empty text, since the wide calls treat the two differently.
// The pointer belongs to `wide`, which must outlive the call it is passed to.
LPCWSTR OrNull(LPCSTR text, const std::wstring& wide) { return text ? wide.c_str() : nullptr; }

// The file the last load could not read (plat::NoteUnreadableFile).
std::wstring UnreadableFile;

// The program's name, as its lines on stderr begin: the executable's, without ".exe".
std::wstring ProgramName() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A result of 0 is a failure and MAX_PATH a cut path; both leave the name empty, and the
  // fallback below is used.
  std::wstring name(path, n < MAX_PATH ? n : 0);
  // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so nothing is erased.
  name.erase(0, name.find_last_of(L"\\/") + 1);
  if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0) name.resize(name.size() - 4);
  return name.empty() ? L"game" : name;
}

// Box texts go to stderr too, as on Linux, where there is one to write to:
// "program: title: text" on one line, then the file that could not be read.
void EchoBox(const std::wstring& caption, const std::wstring& text) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (!err || err == INVALID_HANDLE_VALUE) return;
  std::wstring oneLine = text;
  for (wchar_t& c : oneLine)
    if (c == L'\r' || c == L'\n') c = L' ';
  const std::wstring program = ProgramName();
  std::wstring line = program + L": " + caption + L": " + oneLine + L"\n";
  if (!UnreadableFile.empty()) line += program + L": the file that could not be read: " + UnreadableFile + L"\n";
  DWORD written = 0;
  // Only a console takes UTF-16 directly. A file or pipe, or a character device that is no console
  // and fails the call, gets the line as UTF-8 bytes below.
  if (GetFileType(err) == FILE_TYPE_CHAR && WriteConsoleW(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr))
    return;
  int n = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), utf8.data(), n, nullptr, nullptr);
  WriteFile(err, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

void ToAnsi(const WIN32_FIND_DATAW& w, WIN32_FIND_DATAA* a) {
  a->dwFileAttributes = w.dwFileAttributes;
  a->ftCreationTime = w.ftCreationTime;
  a->ftLastAccessTime = w.ftLastAccessTime;
  a->ftLastWriteTime = w.ftLastWriteTime;
  a->nFileSizeHigh = w.nFileSizeHigh;
  a->nFileSizeLow = w.nFileSizeLow;
  a->dwReserved0 = w.dwReserved0;
  a->dwReserved1 = w.dwReserved1;
  // The sizes are in bytes and include the end mark; a converted name that is longer than its
  // field is cut between characters.
  CopyOut(Narrow(w.cFileName), a->cFileName, sizeof a->cFileName);
  CopyOut(Narrow(w.cAlternateFileName), a->cAlternateFileName, sizeof a->cAlternateFileName);
}

// LOGFONT and TEXTMETRIC differ only in their text fields.
void ToAnsi(const LOGFONTW& w, LOGFONTA* a) {
  // Everything before the face name has the same layout in both forms, so it is copied as one
  // block.
  std::memcpy(a, &w, offsetof(LOGFONTA, lfFaceName));
  CopyOut(Narrow(w.lfFaceName), a->lfFaceName, sizeof a->lfFaceName);
}

BYTE AnsiChar(WCHAR c) { return c < 0x100 ? static_cast<BYTE>(c) : '?'; }

void ToAnsi(const TEXTMETRICW& w, TEXTMETRICA* a) {
  // The block copy has to stop at tmFirstChar: from there the character fields are two bytes wide
  // in one form and one in the other, so the offsets differ and each field is copied by itself.
  std::memcpy(a, &w, offsetof(TEXTMETRICA, tmFirstChar));
  a->tmFirstChar = AnsiChar(w.tmFirstChar);
  a->tmLastChar = AnsiChar(w.tmLastChar);
  a->tmDefaultChar = AnsiChar(w.tmDefaultChar);
  a->tmBreakChar = AnsiChar(w.tmBreakChar);
  a->tmItalic = w.tmItalic;
  a->tmUnderlined = w.tmUnderlined;
  a->tmStruckOut = w.tmStruckOut;
  a->tmPitchAndFamily = w.tmPitchAndFamily;
  a->tmCharSet = w.tmCharSet;
}

// Carries the caller's callback and its data through the single LPARAM of the wide enumeration. It
// lives on the stack of EnumFontsA, which is enough because the callbacks all run before
// EnumFontsW returns.
struct FontEnumCall {
  FONTENUMPROCA callback;
  LPARAM data;
};

// The converted structures are locals, valid only during the callback. Its result is handed back
// as it is, so a 0 from the caller still ends the enumeration.
int CALLBACK EnumFontThunk(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM data) {
  auto* call = reinterpret_cast<FontEnumCall*>(data);
  LOGFONTA a{};
  TEXTMETRICA m{};
  ToAnsi(*font, &a);
  ToAnsi(*metrics, &m);
  return call->callback(&a, &m, type, call->data);
}

}  // namespace

std::wstring Widen(std::string_view text) {
  // MultiByteToWideChar treats a length of zero as an error, so an empty text is answered before
  // it.
  if (text.empty()) return {};
  // The first call only measures; the second fills a string of exactly that size. The length is
  // passed explicitly, so no end mark is needed in the input or counted in the result.
  int n = MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return std::any_of(wide.begin(), wide.end(), [](wchar_t c) { return IsCarrier(c); }) ? Uncarry(wide) : wide;
}

std::string Narrow(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  // Converts one character at a time, so that each can be tested alone and only those the code
  // page lacks are carried.
  for (std::size_t i = 0; i < text.size();) {
    std::size_t units = 1;
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    char bytes[4];
    BOOL lost = FALSE;
    // A carrier in the input is itself carried: U+E0E3 goes out as its UTF-8 bytes EE 83 A3, three
    // carriers. Written directly, it would be read back by Widen as a byte of some other
    // character.
    int n = IsCarrier(c) ? 0
                         : WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, text.data() + i, static_cast<int>(units), bytes,
                                               sizeof bytes, nullptr, &lost);
    wchar_t back[2];
    // A character is itself in the code page only when its bytes read back as it.
    if (n > 0 && !lost && MultiByteToWideChar(kCodePage, 0, bytes, n, back, 2) == static_cast<int>(units) &&
        std::wmemcmp(back, text.data() + i, units) == 0) {
      out.append(bytes, static_cast<std::size_t>(n));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out += '?';  // half a surrogate pair is no character
    } else {
      char utf8[4];
      int m = WideCharToMultiByte(CP_UTF8, 0, text.data() + i, static_cast<int>(units), utf8, sizeof utf8, nullptr, nullptr);
      // U+00E9 is C3 A9 in UTF-8 and leaves as F1 47 F0 EA, which Widen turns back into U+00E9.
      for (int k = 0; k < m; ++k) AppendCarried(out, static_cast<unsigned char>(utf8[k]));
    }
    i += units;
  }
  return out;
}

// A resource number, null included, is never read as a string: wide_ stays empty and get() returns
// the value itself. For a real name the pointer from get() lasts only as long as this object.
WideName::WideName(LPCSTR name) : name_(name) {
  if (!IS_INTRESOURCE(name)) wide_ = Widen(name);
}

int MessageBoxA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type) {
  std::wstring t = WidenZ(text), c = caption ? Widen(caption) : L"Error";
  // Written before the box opens, since MessageBoxW does not return until the box is closed.
  EchoBox(c, t);
  return MessageBoxW(hwnd, t.c_str(), c.c_str(), type);
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  // Both names are locals that last past RegisterClassW, as the structure only points at them.
  // Registering through the wide call is what makes the windows of this class wide ones.
  WideName menu(wc->lpszMenuName), name(wc->lpszClassName);
  WNDCLASSW w{wc->style,   wc->lpfnWndProc, wc->cbClsExtra,    wc->cbWndExtra, wc->hInstance,
              wc->hIcon,   wc->hCursor,     wc->hbrBackground, menu.get(),     name.get()};
  return RegisterClassW(&w);
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // The class may be given as an atom, which WideName passes through unchanged.
  WideName name(className);
  std::wstring caption = WidenZ(windowName);
  return CreateWindowExW(exStyle, name.get(), OrNull(windowName, caption), style, x, y, width, height, parent, menu,
                         instance, param);
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  WideName name(className);
  std::wstring caption = WidenZ(windowName);
  // A null title matches any window of the class, while an empty one would match only windows
  // without a title.
  return FindWindowW(name.get(), OrNull(windowName, caption));
}

int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
  // A negative count would become a huge size in the cast below.
  if (maxCount <= 0) return 0;
  int n = GetWindowTextLengthW(hwnd);
  std::wstring wide(static_cast<std::size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, wide.data(), n + 1);
  // The length asked for first may be larger than the text really is, so the count from the second
  // call decides. The result returned is in bytes of code page 932, not in characters.
  wide.resize(static_cast<std::size_t>(std::max(n, 0)));
  return static_cast<int>(CopyOut(Narrow(wide), text, static_cast<std::size_t>(maxCount)));
}

// The temporary WideName lives until the end of the full expression, so its string is still there
// during the call.
HICON LoadIconA(HINSTANCE instance, LPCSTR name) { return LoadIconW(instance, WideName(name).get()); }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) { return LoadCursorW(instance, WideName(name).get()); }

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  HANDLE image = LoadImageW(instance, WideName(name).get(), type, cx, cy, flags);
  // The next box names a file that would not load; a picture found clears it.
  if (!image && (flags & LR_LOADFROMFILE) && !IS_INTRESOURCE(name)) plat::NoteUnreadableFile(name);
  // Any image that loads clears the note, one from the program's resources too.
  if (image) plat::NoteUnreadableFile("");
  return image;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  return FindResourceW(module, WideName(name).get(), WideName(type).get());
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (PeekMessageW(msg, hwnd, filterMin, filterMax, removeMsg)) return TRUE;
  // Reached only when no message matched, so taking a message off the queue does not call
  // FixedClockFrame.
  if (plat::FixedClockOn()) plat::FixedClockFrame();
  return FALSE;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name) {
  std::wstring wide = WidenZ(name);
  // A null name asks for an unnamed mutex, so it must stay null.
  return CreateMutexW(attributes, initialOwner, OrNull(name, wide));
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  // Room for the longest path Windows can return, so that only the caller's buffer can cut it.
  std::wstring wide(32768, L'\0');
  DWORD n = GetModuleFileNameW(module, wide.data(), static_cast<DWORD>(wide.size()));
  if (n == 0 || size == 0) return 0;
  wide.resize(n);
  std::string path = Narrow(wide);
  std::size_t copied = CopyOut(path, fileName, size);
  // As with the real call, a cut path is reported by returning the buffer's size and setting the
  // last error.
  if (copied < path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return static_cast<DWORD>(copied);
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  wchar_t wide[MAX_PATH];
  UINT n = GetWindowsDirectoryW(wide, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 0;
  std::string path = Narrow(std::wstring_view(wide, n));
  // Too small a buffer gets the size needed, with the end mark; success returns the length without
  // it. For "C:\Windows" a size of 10 returns 11 and writes nothing, and a size of 11 returns 10.
  if (path.size() + 1 > size) return static_cast<UINT>(path.size() + 1);
  return static_cast<UINT>(CopyOut(path, buffer, size));
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found) {
  WIN32_FIND_DATAW w;
  HANDLE search = FindFirstFileW(Widen(pattern).c_str(), &w);
  if (search != INVALID_HANDLE_VALUE) ToAnsi(w, found);
  return search;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found) {
  WIN32_FIND_DATAW w;
  // On failure `found` is left alone, and the last error is the one FindNextFileW set, by which
  // callers tell the end of the list.
  if (!FindNextFileW(search, &w)) return FALSE;
  ToAnsi(w, found);
  return TRUE;
}

BOOL DeleteFileA(LPCSTR path) { return DeleteFileW(Widen(path).c_str()); }

BOOL GetDiskFreeSpaceA(LPCSTR rootPath, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                       LPDWORD totalClusters) {
  std::wstring wide = WidenZ(rootPath);
  // A null root means the disk of the current directory.
  return GetDiskFreeSpaceW(OrNull(rootPath, wide), sectorsPerCluster, bytesPerSector, freeClusters, totalClusters);
}

DWORD CharUpperBuffA(LPSTR text, DWORD length) {
  if (!text) return 0;
  std::wstring wide = Widen(std::string_view(text, length));
  // `length` counts bytes, the wide call counts UTF-16 units: one letter and one kana are 3 bytes
  // but 2 units.
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  std::string upper = Narrow(wide);
  // Upper case keeps a character's size in this code page; should it not,
  // the text stays as it was rather than be cut.
  if (upper.size() == length) std::memcpy(text, upper.data(), length);
  return length;
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  LOGFONTW w{};
  std::memcpy(&w, font, offsetof(LOGFONTW, lfFaceName));
  // A face name may fill its field with no end mark, so the search for one is bounded.
  std::wstring face = Widen(std::string_view(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE)));
  // Leaves the last element of the zeroed field untouched as the end mark.
  face.resize(std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  std::wmemcpy(w.lfFaceName, face.data(), face.size());
  return CreateFontIndirectW(&w);
}

int EnumFontsA(HDC dc, LPCSTR face, FONTENUMPROCA callback, LPARAM data) {
  FontEnumCall call{callback, data};
  std::wstring wide = WidenZ(face);
  return EnumFontsW(dc, OrNull(face, wide), EnumFontThunk, reinterpret_cast<LPARAM>(&call));
}

BOOL IsDBCSLeadByte(BYTE c) { return IsDBCSLeadByteEx(kCodePage, c); }

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  std::wstring wide = Widen(std::string_view(text, static_cast<std::size_t>(std::max(length, 0))));
  // The count passed on is that of the converted text: 4 bytes holding two kana become a length of
  // 2.
  return TextOutW(dc, x, y, wide.data(), static_cast<int>(wide.size()));
}

int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
  std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
  std::wstring wide = Widen(std::string_view(text, n));
  // DT_MODIFYSTRING would let DrawTextW write into the string, and past its end, but `wide` has no
  // spare room and is not the caller's text.
  return DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), rect, format & ~DT_MODIFYSTRING);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size) {
  // Converted just as in TextOutA, so the size measured is that of the text drawn.
  std::wstring wide = Widen(std::string_view(text, static_cast<std::size_t>(std::max(length, 0))));
  return GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), size);
}

MCIERROR mciSendStringA(LPCSTR command, LPSTR result, UINT resultSize, HWND callback) {
  std::wstring wide(resultSize + 1, L'\0');
  MCIERROR error = mciSendStringW(Widen(command).c_str(), result ? wide.data() : nullptr, result ? resultSize : 0, callback);
  // The zero-filled buffer has one element more than the call is told of, so c_str() always ends.
  // The answer may take more bytes than characters, and CopyOut cuts it to the caller's size.
  if (result && resultSize) CopyOut(Narrow(wide.c_str()), result, resultSize);
  return error;
}

HMMIO mmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags) {
  // Without a name, `info` says what to open and there is no text to convert. The leading :: is
  // needed, as the plain name would call this function again.
  if (!fileName) return ::mmioOpenA(fileName, info, flags);
  std::wstring wide = Widen(fileName);
  return mmioOpenW(wide.data(), info, flags);
}

BOOL sndPlaySoundA(LPCSTR name, UINT flags) {
  // A sound in memory is bytes, no name.
  if (!name || (flags & SND_MEMORY)) return ::sndPlaySoundA(name, flags);
  return sndPlaySoundW(Widen(name).c_str(), flags);
}

}  // namespace zuwin

namespace plat {

void NoteUnreadableFile(std::string_view windowsPath, std::string_view member) {
  // An empty path clears the note, and the member is then ignored. Otherwise "a.dat" with member
  // "b.bin" is kept as "a.dat (member b.bin)" for EchoBox, which does not clear it.
  zuwin::UnreadableFile = zuwin::Widen(windowsPath);
  if (!windowsPath.empty() && !member.empty()) zuwin::UnreadableFile += L" (member " + zuwin::Widen(member) + L")";
}

}  // namespace plat
