// Message boxes and the beep, shown by the host.
#include <string>

#include "platform/host/host.h"
#include "platform/kernel/cp932.h"
#include "platform/user/user.h"

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  host::Buttons buttons = host::Buttons::Ok;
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
  host::Answer answer =
      host::Current().ShowMessageBox(plat::Cp932ToUtf8(text ? text : ""), title, buttons, icon);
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

