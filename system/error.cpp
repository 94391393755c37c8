// The error reporter, message and question boxes, and the debug log.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "draw/zuDraw.h"
#include "platform/kernel/cp932.h"
#include "platform/kernel/kernel.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"
#include "system/file_error.h"
#include "system/zuSystem.h"

namespace {

// Two routes lead to MessageBoxA. ReportError joins operation and message, beeps and sets
// ErrorFlag once the box is closed; ShowMessage and AskYesNo format their text and go through
// ShowBox, which also handles the cursor, MessageBoxOpen and the frame clock. Both routes cut
// their text with CopyText, while Log shows no box and appends to a file.
const char kErrorTitle[] = "エラー発生";
const char kMessageTitle[] = "メッセージ";

// Formats into a 256-byte box text that ends with "\r\n"; longer text is cut
// before the line end, at a character boundary.
void FormatBoxText(char (&text)[256], const char* format, std::va_list args) {
  char formatted[1024];
  std::vsnprintf(formatted, sizeof formatted, format, args);
  // The size passed is 254, so at most 253 bytes and a zero are kept; the two bytes of the line
  // end then fill the 256 exactly.
  zuSystem::CopyText(text, sizeof text - 2, formatted);
  std::strcat(text, "\r\n");
}

int ShowBox(const char* text, UINT style) {
  // GDI draws the box, so its surface must be the visible one or the box could stay hidden in full
  // screen.
  if (DirectDraw) DirectDraw->FlipToGDISurface();
  if (CursorShown == 0) {
    ShowCursor(TRUE);
    CursorShown = 1;
  }
  MessageBoxOpen = 1;
  int answer = MessageBoxA(MainWindow, text, kMessageTitle, style);
  MessageBoxOpen = 0;
  // Without this the time the box stood open would enter the next FrameTime.
  zuSystem::ResetFrameTime();
  return answer;
}

}  // namespace

namespace zuSystem {

void CopyText(char* dest, std::size_t size, const char* text) {
  if (size == 0) return;
  std::size_t n = 0;
  while (text[n] != 0) {
    // A lead byte counts as two only when another byte follows, so a text ending in a lone lead
    // byte is not read past its zero. With size 4 and two double-byte characters, n stops at 2,
    // because 2 + 2 exceeds 3.
    std::size_t step = (plat::IsLeadByte(static_cast<unsigned char>(text[n])) && text[n + 1]) ? 2 : 1;
    if (n + step > size - 1) break;
    n += step;
  }
  std::memcpy(dest, text, n);
  dest[n] = 0;
}

int ReportError(const char* operation, const char* message) {
  char text[256];
  char joined[1024];
  std::snprintf(joined, sizeof joined, "%s : %s", operation, message);
  CopyText(text, sizeof text, joined);
  if (DirectDraw) DirectDraw->FlipToGDISurface();
  Beep();
  MessageBoxA(MainWindow, text, kErrorTitle, MB_SYSTEMMODAL | MB_ICONWARNING);
  ErrorFlag = 1;
  return 0;
}

int ReportFileError(const char* operation, const char* message, const char* path, const char* member) {
  plat::NoteUnreadableFile(path, member);
  return ReportError(operation, message);
}

void ShowMessage(const char* format, ...) {
  char text[256];
  std::va_list args;
  va_start(args, format);
  FormatBoxText(text, format, args);
  va_end(args);
  ShowBox(text, MB_SYSTEMMODAL | MB_ICONWARNING);
}

int AskYesNo(const char* format, ...) {
  char text[256];
  std::va_list args;
  va_start(args, format);
  FormatBoxText(text, format, args);
  va_end(args);
  return ShowBox(text, MB_ICONQUESTION | MB_YESNO) == IDYES ? 1 : 0;
}

int Log(const char* format, ...) {
  std::FILE* f = OpenStream("DEBUG.TXT", "at");
  if (!f) return 0;
  std::va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
  return 0;
}

void Beep() { MessageBeep(0xFFFFFFFF); }

}  // namespace zuSystem
