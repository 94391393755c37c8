// Message boxes and the beep, shown by the host. Each box's text goes to
// stderr too, for whoever started the program from a terminal.
#include "platform/user/message_box.h"

#include <cstdio>
#include <string>

#include "platform/host/host.h"
#include "platform/kernel/cp932.h"
#include "platform/kernel/files.h"
#include "platform/user/user.h"

namespace {

// MessageBoxA splits the Win32 flags into the host's buttons and icon, converts both strings from
// code page 932 to UTF-8, echoes them and then asks the host, whose answer becomes an ID code. Two
// strings hold state between calls: the program name that switches the echo on, and a file note
// waiting for the next box. The note has to be set before its box is shown, because each box uses
// it up.
std::string echoProgram;  // empty: boxes are not echoed
std::string unreadableFile;

// One line: the box's line breaks become spaces.
void Echo(const std::string& title, const std::string& text) {
  // Swapped out ahead of the early return, so a note is dropped even with the echo off and cannot
  // turn up under a later box.
  std::string unreadable;
  unreadable.swap(unreadableFile);  // it belongs to this box alone
  if (echoProgram.empty()) return;
  std::string line;
  for (char c : text) {
    // Dropping the CR makes a CR LF pair one space: "a\r\nb" prints as "a b".
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  const char* program = echoProgram.c_str();
  std::fprintf(stderr, "%s: %s: %s\n", program, title.c_str(), line.c_str());
  if (!unreadable.empty())
    std::fprintf(stderr, "%s: the file that could not be read: %s\n", program, unreadable.c_str());
}

}  // namespace

namespace plat {

void EchoBoxesToStderr(const std::string& program) { echoProgram = program; }

bool BoxesEchoed() { return !echoProgram.empty(); }

void NoteUnreadableFile(std::string_view windowsPath, std::string_view member) {
  unreadableFile = windowsPath.empty() ? "" : HostPath(windowsPath);
  if (!unreadableFile.empty() && !member.empty()) unreadableFile += " (member " + Cp932ToUtf8(member) + ")";
}

}  // namespace plat

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  host::Buttons buttons = host::Buttons::Ok;
  // The low four bits choose the buttons, the next four the icon: 0x24 is MB_YESNO (4) with
  // MB_ICONQUESTION (0x20).
  switch (type & 0xF) {
    case MB_OKCANCEL: buttons = host::Buttons::OkCancel; break;
    case MB_YESNO: buttons = host::Buttons::YesNo; break;
    default: break;
  }
  host::Icon icon = host::Icon::None;
  switch (type & 0xF0) {
    case MB_ICONERROR: icon = host::Icon::Error; break;
    case MB_ICONQUESTION: icon = host::Icon::Question; break;
    case MB_ICONWARNING: icon = host::Icon::Warning; break;
    case MB_ICONINFORMATION: icon = host::Icon::Information; break;
    default: break;
  }
  std::string title = caption ? plat::Cp932ToUtf8(caption) : std::string(reinterpret_cast<const char*>(u8"エラー"));
  std::string body = plat::Cp932ToUtf8(text ? text : "");
  Echo(title, body);
  host::Answer answer = host::Current().ShowMessageBox(body, title, buttons, icon);
  switch (answer) {
    case host::Answer::Ok: return IDOK;
    case host::Answer::Cancel: return IDCANCEL;
    case host::Answer::Yes: return IDYES;
    case host::Answer::No: return IDNO;
  }
  return IDOK;
}

BOOL MessageBeep(UINT) {
  host::Current().Beep();
  return TRUE;
}

