// Text: the font list, text brackets, plain and boxed text, debug lines, the
// frame-rate line and decorated text.
#pragma once

#include "platform/gdi/gdi.h"

struct FontListEntry {
  char name[LF_FACESIZE];
  BYTE charSet;
};

constexpr int kFontListSize = 200;
extern FontListEntry FontList[kFontListSize];
extern int FontListCount;
extern LOGFONTA* TextLogFont;
extern int FontHeight;
extern HDC TextDC;
extern HFONT TextFont;
extern HFONT PreviousTextFont;
extern COLORREF TextColor;
extern COLORREF TextBackColor;
// Decorated text draws at once (read by the decorated text module).
extern int DecoratedTextImmediate;

namespace zuFont {

void BuildFontList();
void ReleaseFontBuffer();
int AddFontListEntry(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType,
                     LPARAM data);
void BeginText(int face, int height, int angle, int weight, int italic, int underline);
void BeginTextFace(const char* faceName, int height, int angle, int weight, int italic,
                   int underline);
void EndText();
void BeginSmoothText(int face, int height);
void BeginSmoothTextFace(const char* faceName, int height);
void EndSmoothText();
void SetTextColors(COLORREF text, COLORREF background, int transparent);
void PutText(int x, int y, const char* text);
int PutTextBox(int left, int top, int right, int bottom, const char* text, int alignment);
int MeasureTextBox(int left, int top, int right, int bottom, const char* text);
void ShowFps();
void PutDebugText(int x, int y, const char* text);
void PrintDebug(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace zuFont

// ---- Decorated text ----
// Shift-JIS text laid out glyph by glyph in a box, wrapped with hanging
// punctuation, drawn with a shadow and thickening (plainly, or at double size
// and averaged down), composed in object 2 and shown at once or like a
// typewriter.

// Flags of the decorated text (only the low 16 bits count).
constexpr int kTextLineSpacing = 0xFF;   // extra pixels between lines
constexpr int kTextShadow = 0x100;       // in TextBackColor, down and to the right
constexpr int kTextThickenRight = 0x200; // drawn again one pixel to the right
constexpr int kTextThickenDown = 0x400;  // drawn again one pixel lower

// Entry 0: the bounding rectangle of the last decorated text; entries 1 to
// GlyphRectCount - 1: its glyph cells in drawing order, in screen pixels.
constexpr int kGlyphRectSize = 3200;
extern RECT GlyphRects[kGlyphRectSize];
extern int GlyphRectCount;
// Progress of zuFont::RevealText.
extern int RevealCount;
extern float RevealTimer;
// Glyphs that stay at the end of a line rather than start the next one.
constexpr int kHangingPunctuationCount = 15;
extern const char* const HangingPunctuation[kHangingPunctuationCount];

namespace zuFont {

void DrawDecoratedText(int left, int top, int right, int bottom, const char* text, int flags);
void PrepareDecoratedText(int left, int top, int right, int bottom, const char* text, int flags);
void DrawSmoothText(int left, int top, int right, int bottom, const char* text, int flags);
void PrepareSmoothText(int left, int top, int right, int bottom, const char* text, int flags);
int RevealText(float seconds);
int SmoothLine(int dx, int dy, int sourceLeft, int sourceTop, int sourceRight, int sourceBottom);

}  // namespace zuFont
