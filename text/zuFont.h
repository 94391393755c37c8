// Text: the font list, text brackets, plain and boxed text, debug lines and
// the frame-rate line.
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
