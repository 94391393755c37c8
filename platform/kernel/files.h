// Windows paths on the host's file system. Internal to the platform layer.
//
// Host names are bytes, mostly UTF-8; Windows names are code page 932. The
// mapping keeps every host name whole: HostPath(WindowsPath(p)) == p for
// any host path p, so whatever the platform reports as a Windows path (the
// module's path, the Windows folder, the names a file search finds) opens
// again, wherever the program is installed.
//
// WindowsPath turns each '/' into '\' and maps each component on its own:
// - a UTF-8 character whose code page 932 bytes read back as the same
//   character becomes those bytes ("フォルダ", "a", "波");
// - every other host byte b is carried as the user-defined character
//   U+E000 + b, which code page 932 holds at F040 onwards (U+E000-U+E757 is
//   F040-F9FC, 188 to a lead byte). That is each byte of a character the code
//   page lacks ("é" is C3 A9: F1 47 F0 EA), of one whose bytes read back as
//   another (U+301C gives 8160, which reads as U+FF5E; U+00A5 gives 5C, a
//   backslash), of a host backslash (5C: F0 9D), and every byte that is no
//   UTF-8 at all. Only bytes 0x5C and 0x80-0xFF are ever carried, so the
//   carrying characters are U+E05C and U+E080-U+E0FF; a host character that
//   is one of those is carried byte by byte as well, so that none of them
//   ever stands for itself.
// HostPath undoes it: a carrying character becomes its byte again, any other
// character its UTF-8 form, '\' and '/' (whole characters, never trail
// bytes) separate components.
//
// Code that builds names from found entries (FindFirstFileA's cFileName)
// takes WindowsPath of the entry's host name, and code that looks names up
// goes through HostPath; names are never converted with the plain text
// converters of cp932.h, which lose what the code page lacks.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// A Windows path (code page 932, backslashes, maybe a drive letter) as a host
// path: decoded as above, and each component that does not exist with those
// exact bytes replaced by an existing entry that differs only in case
// (Unicode upper case; bytes that are no UTF-8 compare as themselves).
std::string HostPath(std::string_view windowsPath);

// A host path as Windows programs see it: code page 932 and backslashes
// ("/home/a/game" becomes "\home\a\game"), reversible as above.
std::string WindowsPath(std::string_view hostPath);

// Creates a host folder and its parents (mode 0700 for new ones).
bool MakeFolders(const std::string& hostPath);

}  // namespace plat
