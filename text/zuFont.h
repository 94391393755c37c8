/// \file
/// Text (`zuFont`): the list of installed typefaces, text brackets, plain and
/// boxed text, debug lines, the frame-rate line and decorated text.
///
/// Text is drawn inside a bracket: `BeginText` makes a font and takes the
/// back surface's device context, the drawing operations use it, `EndText`
/// gives it back. No blit may happen inside a bracket, and a bracket ends
/// within its frame. Texts are code page 932 (Shift-JIS); colours are
/// COLORREF 0x00BBGGRR. The two standard faces are face 0 "標準明朝" (a serif
/// face, IPA Mincho) and face 1 "標準ゴシック" (a sans face, IPA Gothic);
/// any other name goes to the system's font matcher. Text is drawn without
/// anti-aliasing, every pixel in the text colour; the smooth decorated text
/// averages its own edges.
#pragma once

#include "platform/gdi/gdi.h"

/// One typeface of `FontList`.
struct FontListEntry {
  char name[LF_FACESIZE];  ///< the family's name; empty = free entry
  BYTE charSet;            ///< its character set: 128 for one that covers Japanese
};

/// Entries of `FontList`.
constexpr int kFontListSize = 200;
/// The installed typefaces, one entry each, as `zuFont::BuildFontList` found
/// them (at most 200).
extern FontListEntry FontList[kFontListSize];
/// Filled entries of `FontList`.
extern int FontListCount;
/// The font record every begin operation fills; its face name stays for
/// face selectors other than 0 and 1.
extern LOGFONTA* TextLogFont;
/// The open bracket's height in pixels (doubled for the smooth brackets).
extern int FontHeight;
/// The open bracket's device context.
extern HDC TextDC;
/// The open bracket's font.
extern HFONT TextFont;
/// The font the context held before the bracket.
extern HFONT PreviousTextFont;
/// The text colour last given to `zuFont::SetTextColors`.
extern COLORREF TextColor;
/// The background colour last given to `zuFont::SetTextColors`; the
/// decorated text's shadow colour.
extern COLORREF TextBackColor;
/// 1: a decorated text shows on the back surface when drawn; 0 while a
/// prepare operation lays one out for `zuFont::RevealText`.
extern int DecoratedTextImmediate;

/// Text.
namespace zuFont {

/// @name Font list
/// @{

/// Lists the installed typefaces in `FontList` and makes the font record;
/// `zuDraw::Screen` calls it.
void BuildFontList();
/// Frees the font record; `zuSystem::Quit` calls it.
void ReleaseFontBuffer();
/// The font enumeration's callback: adds one typeface to `FontList`; 0 once
/// the list is full, else 1.
int AddFontListEntry(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType,
                     LPARAM data);

/// @}
/// @name Brackets and plain text
/// @{

/// Opens a text bracket on the back surface (closing one still open).
/// `face` 0 "標準明朝", 1 "標準ゴシック", any other value the face used last;
/// `height` the cell height in pixels; `angle` in whole degrees
/// counter-clockwise; `weight` 0 normal, 1 bold, other values the font's
/// own; `italic` and `underline` 0 or 1. Nothing happens before
/// `zuDraw::Screen`.
void BeginText(int face, int height, int angle, int weight, int italic, int underline);
/// As `BeginText` with a typeface by name (at most 31 bytes; one of
/// `FontList` keeps its character set, any other is matched by the system).
void BeginTextFace(const char* faceName, int height, int angle, int weight, int italic,
                   int underline);
/// Closes the bracket: the font is deleted and the device context given back.
void EndText();
/// Opens a bracket for the smooth decorated text (`DrawSmoothText`): `face`
/// as in `BeginText`, `height` in pixels (drawn at twice that, then halved).
void BeginSmoothText(int face, int height);
/// As `BeginSmoothText` with a typeface by name.
void BeginSmoothTextFace(const char* faceName, int height);
/// Closes a smooth bracket.
void EndSmoothText();
/// Sets the bracket's text and background colours (COLORREF); `transparent`
/// non-zero draws no background behind the glyphs.
void SetTextColors(COLORREF text, COLORREF background, int transparent);
/// Writes `text` with its top-left corner at `x`, `y`.
void PutText(int x, int y, const char* text);
/// Writes `text` into the box, wrapped at word boundaries (and between
/// Japanese characters); `alignment` 0 left, 1 centred, 2 right. Returns the
/// height drawn in pixels; for another alignment draws nothing and returns
/// `bottom`.
int PutTextBox(int left, int top, int right, int bottom, const char* text, int alignment);
/// The height in pixels `text` needs in the box, wrapped as `PutTextBox`
/// wraps it; draws nothing.
int MeasureTextBox(int left, int top, int right, int bottom, const char* text);

/// @}
/// @name Debug lines
/// Small white text on dark blue (face 1, 12 pixels), each call a bracket of
/// its own: outside any other bracket, a few lines a frame.
/// @{

/// Writes the frame rate in the top-left corner: the current, highest and
/// lowest rate, measured every two seconds. Call once a frame.
void ShowFps();
/// Writes `text` at `x`, `y` in the debug style.
void PutDebugText(int x, int y, const char* text);
/// Writes a printf-style line at `x`, `y` in the debug style (at most 255
/// bytes; longer text is cut at a character).
void PrintDebug(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));

/// @}

}  // namespace zuFont

/// @name Decorated text
/// Shift-JIS text laid out glyph by glyph in a box, wrapped with hanging
/// punctuation, drawn with a shadow and thickening (plainly, or at double size
/// and averaged down), composed in object 2 and shown at once or like a
/// typewriter.
/// @{

/// Flags of the decorated text (only the low 16 bits count): extra pixels
/// between lines, 0..255.
constexpr int kTextLineSpacing = 0xFF;
/// Flag: a shadow in `TextBackColor`, one pixel down and to the right (two
/// along a thickened direction).
constexpr int kTextShadow = 0x100;
/// Flag: every glyph drawn again one pixel to the right.
constexpr int kTextThickenRight = 0x200;
/// Flag: every glyph drawn again one pixel lower.
constexpr int kTextThickenDown = 0x400;

/// Entries of `GlyphRects`.
constexpr int kGlyphRectSize = 3200;
/// Entry 0: the bounding rectangle of the last decorated text; entries 1 to
/// `GlyphRectCount` - 1: its glyph cells in drawing order, in screen pixels.
extern RECT GlyphRects[kGlyphRectSize];
/// The next free entry of `GlyphRects`.
extern int GlyphRectCount;
/// Glyphs `zuFont::RevealText` shows, plus one.
extern int RevealCount;
/// Seconds since `zuFont::RevealText` showed its last glyph.
extern float RevealTimer;
/// Glyphs that stay at the end of a line rather than start the next one.
constexpr int kHangingPunctuationCount = 15;
/// "、", "。", "，", "．", "・", "…", "‥", "”", "’", "（", "」", ",", ".", the
/// full-width and the ASCII space.
extern const char* const HangingPunctuation[kHangingPunctuationCount];

/// @}

namespace zuFont {

/// @name Decorated text
/// `left`, `top` is where the first line starts; lines wrap past `right` and
/// stop before `bottom`; a byte 0x0A breaks the line. The text takes the
/// open bracket's font and colours (text colours darker than RGB 16, 16, 16
/// are drawn as that, since black is transparent). After the call the
/// bracket is open again with default colours: set them anew before plain
/// text.
/// @{

/// Draws `text` on the back surface inside a `BeginText` bracket, with the
/// decorations of `flags` (`kTextShadow` ... | extra line spacing). A null
/// `text` is an empty one, here and in the three forms below.
void DrawDecoratedText(int left, int top, int right, int bottom, const char* text, int flags);
/// As `DrawDecoratedText`, only laid out in object 2 and `GlyphRects`, for
/// `RevealText`.
void PrepareDecoratedText(int left, int top, int right, int bottom, const char* text, int flags);
/// As `DrawDecoratedText` inside a `BeginSmoothText` bracket: the glyphs are
/// drawn at double size and averaged down against what lies below.
void DrawSmoothText(int left, int top, int right, int bottom, const char* text, int flags);
/// As `DrawSmoothText`, only laid out, for `RevealText`.
void PrepareSmoothText(int left, int top, int right, int bottom, const char* text, int flags);
/// Shows the prepared text like a typewriter, one more glyph every `seconds`
/// (0: all at once). Call once a frame, before another decorated text is
/// laid out. Returns 1 once the whole text shows (and goes on showing it),
/// else 0.
int RevealText(float seconds);
/// Averages the double-size rectangle `sourceLeft`, `sourceTop`,
/// `sourceRight`, `sourceBottom` of object 3 down into object 2 at `dx`,
/// `dy`, against the back surface; the smooth text's step. Returns 1, or 0
/// when a surface cannot be locked.
int SmoothLine(int dx, int dy, int sourceLeft, int sourceTop, int sourceRight, int sourceBottom);

/// @}

}  // namespace zuFont
