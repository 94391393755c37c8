// The font list, text brackets, plain and boxed text, debug lines and the
// frame-rate line.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "draw/zuDraw.h"
#include "platform/kernel/kernel.h"
#include "platform/winmm/mmsystem.h"
#include "system/zuSystem.h"
#include "text/text_bracket.h"
#include "text/zuFont.h"

// CharSetOf scans every slot and not just the first FontListCount, so BuildFontList has to blank
// the whole table before it refills it.
FontListEntry FontList[kFontListSize] = {};
int FontListCount = 0;
LOGFONTA* TextLogFont = nullptr;
int FontHeight = 0;
HDC TextDC = nullptr;
HFONT TextFont = nullptr;
HFONT PreviousTextFont = nullptr;
COLORREF TextColor = 0;
COLORREF TextBackColor = 0;
int DecoratedTextImmediate = 0;

namespace {

const char kMincho[] = "標準明朝";
const char kGothic[] = "標準ゴシック";

// Frame-rate state.
int FpsFrames = 0;
bool FpsStarted = false;
DWORD FpsNextTick = 0;
float FpsCurrent = 0;
float FpsHighest = 0;
// Starts above anything measurable: FpsFrames stops at 999, so the highest rate is 499.5 and the
// first non-zero measurement replaces this.
float FpsLowest = 999.9f;

// Which surface a bracket draws on.
IDirectDrawSurface* TextSurface = nullptr;

// Compares exactly, case included, and the first match wins; a face that was not enumerated gets
// the Shift-JIS set.
BYTE CharSetOf(const char* face) {
  for (int i = 0; i < kFontListSize; ++i) {
    if (std::strcmp(FontList[i].name, face) == 0) return FontList[i].charSet;
  }
  return SHIFTJIS_CHARSET;
}

// Any value but 0 or 1 leaves lfFaceName as the previous bracket set it.
void SetFace(int face) {
  if (face == 0) lstrcpyA(TextLogFont->lfFaceName, kMincho);
  if (face == 1) lstrcpyA(TextLogFont->lfFaceName, kGothic);
}

void Close();

// Fills the LOGFONT, creates the font and selects it into the surface's context.
void Open(IDirectDrawSurface* surface, int height, int angle, int weight, int italic, int underline,
          BYTE charSet) {
  // A bracket left open would keep the surface's context for the rest of the run.
  if (TextDC || TextFont) Close();
  FontHeight = height;
  TextLogFont->lfHeight = height;
  TextLogFont->lfWidth = 0;
  // GDI counts the slope in tenths of a degree, so an angle of 90 becomes 900.
  TextLogFont->lfEscapement = angle * 10;
  TextLogFont->lfWeight = weight == 0 ? FW_NORMAL : weight == 1 ? FW_BOLD : FW_DONTCARE;
  TextLogFont->lfItalic = static_cast<BYTE>(italic);
  TextLogFont->lfUnderline = static_cast<BYTE>(underline);
  TextLogFont->lfCharSet = charSet;
  // The record has to be complete by now, because the font is created from it in this call.
  zuFont::OpenTextBracket(surface);
}

// The order matters: a font must not be deleted while a context has it selected, so the earlier
// font goes back first, and the context is released last. The nulls then tell Open that no bracket
// is left to close.
void Close() {
  SelectObject(TextDC, PreviousTextFont);
  DeleteObject(TextFont);
  if (TextSurface && TextDC) TextSurface->ReleaseDC(TextDC);
  TextDC = nullptr;
  TextFont = nullptr;
  PreviousTextFont = nullptr;
  TextSurface = nullptr;
}

// Runs a bracket of its own on the back surface. A bracket the caller had open is closed by it and
// not reopened, so debug lines belong outside other brackets.
void DebugLine(int x, int y, const char* text) {
  zuFont::BeginText(1, 12, 0, 0, 0, 0);
  // A COLORREF holds blue in its high byte, so this is white on dark blue; the final 0 makes the
  // background opaque.
  zuFont::SetTextColors(0xFFFFFF, 0x800000, 0);
  zuFont::PutText(x, y, text);
  zuFont::EndText();
}

}  // namespace

namespace zuFont {

void BuildFontList() {
  if (TextLogFont) GlobalFree(TextLogFont);
  // Without GMEM_MOVEABLE the block is fixed and the returned handle is the pointer itself.
  TextLogFont = static_cast<LOGFONTA*>(GlobalAlloc(GMEM_ZEROINIT, sizeof(LOGFONTA)));
  for (FontListEntry& e : FontList) {
    e.name[0] = 0;
    e.charSet = 0;
  }
  FontListCount = 0;
  // The enumeration needs a device context, so the back surface's is held just for that call.
  zuDraw::GetBackDC();
  EnumFontsA(BackSurfaceDC, nullptr, AddFontListEntry, 0);
  zuDraw::ReleaseBackDC();
  DecoratedTextImmediate = 1;
}

// Once the pointer is null, the Begin functions return without opening a bracket until
// BuildFontList runs again.
void ReleaseFontBuffer() {
  if (TextLogFont) GlobalFree(TextLogFont);
  TextLogFont = nullptr;
}

int AddFontListEntry(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD, LPARAM) {
  // Returning 0 ends the enumeration, so faces beyond the table's 200 slots are dropped.
  if (FontListCount >= kFontListSize) return 0;
  FontListEntry& e = FontList[FontListCount];
  zuSystem::CopyText(e.name, sizeof e.name, logFont->lfFaceName);
  e.charSet = logFont->lfCharSet;
  FontListCount += 1;
  return 1;
}

void BeginText(int face, int height, int angle, int weight, int italic, int underline) {
  // Without a font record (no display) there is nothing to draw with.
  if (!TextLogFont) return;
  SetFace(face);
  Open(BackSurface, height, angle, weight, italic, underline, SHIFTJIS_CHARSET);
}

void BeginTextFace(const char* faceName, int height, int angle, int weight, int italic,
                   int underline) {
  if (!TextLogFont) return;
  // The name is cut to the record's 32 bytes rather than run past it.
  zuSystem::CopyText(TextLogFont->lfFaceName, LF_FACESIZE, faceName);
  // The lookup uses the cut name because the list's names are held in buffers of the same size; a
  // longer original would not match.
  Open(BackSurface, height, angle, weight, italic, underline, CharSetOf(TextLogFont->lfFaceName));
}

void EndText() { Close(); }

void CloseTextBracket() { Close(); }

void OpenTextBracket(IDirectDrawSurface* surface) {
  TextFont = CreateFontIndirectA(TextLogFont);
  // Cleared first so that a null surface leaves no old handle here.
  TextDC = nullptr;
  TextSurface = surface;
  if (surface) surface->GetDC(&TextDC);
  PreviousTextFont = static_cast<HFONT>(SelectObject(TextDC, TextFont));
}

void BeginSmoothText(int face, int height) {
  if (!TextLogFont) return;
  SetFace(face);
  // Twice the height, since smooth text is averaged down later: 16 gives a 32-pixel font, and
  // FontHeight holds 32 as well. It goes to object 3's surface, not the back surface.
  Open(DrawObjectTable[3].surface, height * 2, 0, 0, 0, 0, SHIFTJIS_CHARSET);
}

void BeginSmoothTextFace(const char* faceName, int height) {
  if (!TextLogFont) return;
  zuSystem::CopyText(TextLogFont->lfFaceName, LF_FACESIZE, faceName);
  Open(DrawObjectTable[3].surface, height * 2, 0, 0, 0, 0, CharSetOf(TextLogFont->lfFaceName));
}

void EndSmoothText() { Close(); }

// Needs an open bracket, as the settings belong to its context. The two globals keep the colours
// after that context is released.
void SetTextColors(COLORREF text, COLORREF background, int transparent) {
  SetTextColor(TextDC, text);
  SetBkColor(TextDC, background);
  TextColor = text;
  TextBackColor = background;
  SetBkMode(TextDC, transparent ? TRANSPARENT : OPAQUE);
}

void PutText(int x, int y, const char* text) {
  // TextOutA wants a length in bytes, so a double-byte character rightly counts as two.
  TextOutA(TextDC, x, y, text, static_cast<int>(std::strlen(text)));
}

// Alignment 0 is left, 1 centred and 2 right; any other value draws nothing and returns bottom.
// Otherwise the result is the text height from DrawTextA.
int PutTextBox(int left, int top, int right, int bottom, const char* text, int alignment) {
  UINT format = DT_NOPREFIX | DT_WORDBREAK;
  if (alignment == 1) format |= DT_CENTER;
  else if (alignment == 2) format |= DT_RIGHT;
  else if (alignment != 0) return bottom;
  RECT r{left, top, right, bottom};
  return DrawTextA(TextDC, text, -1, &r, format);
}

// DT_CALCRECT only measures: the text wraps at the width right - left in the current font, and
// nothing is drawn.
int MeasureTextBox(int left, int top, int right, int bottom, const char* text) {
  RECT r{left, top, right, bottom};
  return DrawTextA(TextDC, text, -1, &r, DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK);
}

void ShowFps() {
  if (!FpsStarted) {
    // The first measurement is due at once, as if set at program start.
    FpsStarted = true;
    FpsNextTick = timeGetTime();
  }
  if (timeGetTime() >= FpsNextTick) {
    // A measurement covers two seconds, so 120 counted calls give 60.0. This works only if the
    // function is called once per frame.
    FpsCurrent = static_cast<float>(FpsFrames / 2.0);
    if (FpsCurrent > FpsHighest) FpsHighest = FpsCurrent;
    // Zero is left out because the first measurement comes before any frame is counted and would
    // pin the minimum at 0.
    if (FpsCurrent > 0 && FpsCurrent < FpsLowest) FpsLowest = FpsCurrent;
    FpsNextTick = timeGetTime() + 2000;
    FpsFrames = 0;
  }
  if (FpsFrames < 999) FpsFrames += 1;
  char text[256];
  std::snprintf(text, sizeof text, "%3.1f fps ( max %3.1f / min %3.1f )", FpsCurrent, FpsHighest,
                FpsLowest);
  DebugLine(0, 0, text);
}

void PutDebugText(int x, int y, const char* text) { DebugLine(x, y, text); }

void PrintDebug(int x, int y, const char* format, ...) {
  char formatted[1024];
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(formatted, sizeof formatted, format, args);
  va_end(args);
  char text[256];
  // Output is cut twice, to 1023 bytes by the formatting and then to fit the 256-byte line buffer.
  zuSystem::CopyText(text, sizeof text, formatted);
  DebugLine(x, y, text);
}

}  // namespace zuFont
