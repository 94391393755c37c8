// Where the framework's code page 932 texts meet Windows. Each ANSI call
// below becomes its wide form with the text converted from code page 932
// (and what Windows hands back converted to it), so that a Windows in any
// language shows the same Japanese; on a Japanese Windows the result is the
// ANSI call's. The framework's calls keep their names: the macros at the end
// send them here.
#pragma once

#include <string>
#include <string_view>

namespace zuwin {

// Code page 932 text to UTF-16 and back. A character the code page lacks
// travels as the user-defined characters that carry its UTF-8 bytes
// (U+E000 + byte), as the platform's paths do on Linux, so that a path
// Windows reports opens again whatever its language; "?" only for what is
// no text at all.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The wide string of a name that may be a resource number.
struct WideName {
  explicit WideName(LPCSTR name);
  LPCWSTR get() const { return IS_INTRESOURCE(name_) ? reinterpret_cast<LPCWSTR>(name_) : wide_.c_str(); }
  LPCSTR name_;
  std::wstring wide_;
};

int MessageBoxA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type);
ATOM RegisterClassA(const WNDCLASSA* wc);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found);
BOOL DeleteFileA(LPCSTR path);
BOOL GetDiskFreeSpaceA(LPCSTR rootPath, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD freeClusters, LPDWORD totalClusters);
DWORD CharUpperBuffA(LPSTR text, DWORD length);

HFONT CreateFontIndirectA(const LOGFONTA* font);
int EnumFontsA(HDC dc, LPCSTR face, FONTENUMPROCA callback, LPARAM data);
// Lead bytes are code page 932's, not those of the system's code page.
BOOL IsDBCSLeadByte(BYTE c);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);

MCIERROR mciSendStringA(LPCSTR command, LPSTR result, UINT resultSize, HWND callback);
HMMIO mmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags);
BOOL sndPlaySoundA(LPCSTR name, UINT flags);

}  // namespace zuwin

// wide.cpp itself calls the real ones.
#ifndef ZU_WIDE_DEFINITIONS

// Messages carry no text the framework reads: the window is a wide one, so
// its messages go the wide way.
#define DefWindowProcA DefWindowProcW
#define DispatchMessageA DispatchMessageW
#define PostMessageA PostMessageW
#define SendMessageA SendMessageW

#define MessageBoxA zuwin::MessageBoxA
#define RegisterClassA zuwin::RegisterClassA
#define CreateWindowExA zuwin::CreateWindowExA
#define FindWindowA zuwin::FindWindowA
#define GetWindowTextA zuwin::GetWindowTextA
#define LoadIconA zuwin::LoadIconA
#define LoadCursorA zuwin::LoadCursorA
#define LoadImageA zuwin::LoadImageA
#define FindResourceA zuwin::FindResourceA
#define PeekMessageA zuwin::PeekMessageA
#define CreateMutexA zuwin::CreateMutexA
#define GetModuleFileNameA zuwin::GetModuleFileNameA
#define GetWindowsDirectoryA zuwin::GetWindowsDirectoryA
#define FindFirstFileA zuwin::FindFirstFileA
#define FindNextFileA zuwin::FindNextFileA
#define DeleteFileA zuwin::DeleteFileA
#define GetDiskFreeSpaceA zuwin::GetDiskFreeSpaceA
#define CharUpperBuffA zuwin::CharUpperBuffA
#define CreateFontIndirectA zuwin::CreateFontIndirectA
#define EnumFontsA zuwin::EnumFontsA
#define IsDBCSLeadByte zuwin::IsDBCSLeadByte
#define TextOutA zuwin::TextOutA
#define DrawTextA zuwin::DrawTextA
#define GetTextExtentPoint32A zuwin::GetTextExtentPoint32A
#define mciSendStringA zuwin::mciSendStringA
#define mmioOpenA zuwin::mmioOpenA
#define sndPlaySoundA zuwin::sndPlaySoundA

#endif  // ZU_WIDE_DEFINITIONS
