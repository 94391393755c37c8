// Text: the two default faces and an installed Latin face, at an angle, bold,
// italic and underlined; word-wrapped text in a box in its three alignments;
// decorated text with a shadow and thickening, smoothed text, and the
// typewriter reveal.
#include "draw/zuDraw.h"
#include "showcase/show.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

namespace {

int TextAngle = 15;
const char kBoxText[] =
    "枠の中の文字は右端で折り返されます。The quick brown fox jumps over the lazy dog, "
    "and the box grows as tall as its text needs.";

int LineSpacing = 4;
int Composed = 0;  // the object that keeps the page's still texts
int ComposedSpacing = -1;

const char kDecorated[] =
    "飾り文字は一字ずつ並べられ、右端を越えると折り返します。句読点「、。」は行末にぶら下がります"
    "。";
const char kTypewriter[] =
    "タイプライターのように、一字ずつ現れる文字。Spaceでもう一度、←→で行間を変えられます。"
    "準備した文字は毎フレーム RevealText で描かれます。";

void Box(int left, int top, int right, int bottom, const char* label) {
  zuDraw::ShadeRect(left, top, right, bottom, static_cast<int>(show::Pixel16(0, 0, 40)));
  show::Label(left + 4, bottom - 18, label);
}

// The still texts are drawn once onto the screen and kept in an object of
// their own: the text surface then holds only the typewriter's text.
void ComposeStillTexts() {
  int spacing = LineSpacing;
  zuDraw::BlitOpaque(0, 0, DayImage, 0, 0, 800, 600);
  Box(20, 86, 390, 260, "DrawDecoratedText：飾りなし");
  Box(410, 86, 780, 260, "影・横と縦の太らせ");
  Box(20, 270, 390, 444, "DrawSmoothText：なめらか");
  Box(410, 270, 780, 444, "なめらか・影つき");
  Box(20, 454, 780, 576, "");
  zuFont::BeginText(1, 20, 0, 0, 0, 0);
  zuFont::SetTextColors(RGB(255, 255, 255), 0, 1);
  zuFont::DrawDecoratedText(30, 94, 380, 240, kDecorated, spacing);
  zuFont::EndText();
  zuFont::BeginText(1, 20, 0, 0, 0, 0);
  zuFont::SetTextColors(RGB(255, 220, 80), RGB(140, 20, 20), 1);
  zuFont::DrawDecoratedText(420, 94, 770, 240, kDecorated,
                            spacing | kTextShadow | kTextThickenRight | kTextThickenDown);
  zuFont::EndText();
  zuFont::BeginSmoothText(0, 20);
  zuFont::SetTextColors(RGB(255, 255, 255), 0, 1);
  zuFont::DrawSmoothText(30, 278, 380, 424, kDecorated, spacing);
  zuFont::EndSmoothText();
  zuFont::BeginSmoothText(1, 20);
  zuFont::SetTextColors(RGB(160, 230, 255), RGB(20, 20, 90), 1);
  zuFont::DrawSmoothText(420, 278, 770, 424, kDecorated, spacing | kTextShadow);
  zuFont::EndSmoothText();
  if (Composed == 0) Composed = zuDraw::CreateObject(800, 600, 2);
  zuDraw::CopyScreenToObject(Composed, 0, 0, 800, 600);
  ComposedSpacing = spacing;
}

void PrepareTypewriter() {
  zuFont::BeginText(1, 22, 0, 1, 0, 0);
  zuFont::SetTextColors(RGB(255, 250, 200), RGB(60, 30, 10), 1);
  zuFont::PrepareDecoratedText(30, 462, 770, 572, kTypewriter, LineSpacing | kTextShadow);
  zuFont::EndText();
}

}  // namespace

namespace show {

void DecoratedTextFrame() {
  bool changed = ArrowStep(&LineSpacing, 0, 12);
  if (ComposedSpacing != LineSpacing || Entered()) ComposeStillTexts();
  if (changed || Replay() || Entered()) PrepareTypewriter();
  zuDraw::BlitOpaque(0, 0, Composed, 0, 0, 800, 600);
  int done = zuFont::RevealText(0.05f);
  PlainCaption();
  Params("行間 %d（←→で変更、Spaceでもう一度）  表示した字 %d / %d%s", LineSpacing,
         RevealCount > 0 ? RevealCount - 1 : 0, GlyphRectCount - 1, done ? "（完了）" : "");
  EndFrame();
}

void PlainTextFrame() {
  ArrowStep(&TextAngle, -45, 45);
  zuDraw::BlitOpaque(0, 0, DayImage, 0, 0, 800, 600);
  zuDraw::ShadeRect(10, 80, 790, 575, static_cast<int>(Pixel16(0, 0, 40)));

  zuFont::BeginText(0, 30, 0, 0, 0, 0);
  zuFont::SetTextColors(RGB(255, 255, 255), 0, 1);
  zuFont::PutText(30, 90, "標準明朝：いろはにほへと　ちりぬるを");
  zuFont::EndText();
  zuFont::BeginText(1, 30, 0, 1, 0, 0);
  zuFont::SetTextColors(RGB(255, 230, 120), 0, 1);
  zuFont::PutText(30, 130, "標準ゴシック（太字）：わかよたれそ");
  zuFont::EndText();
  zuFont::BeginTextFace("DejaVu Sans", 28, 0, 0, 1, 1);
  zuFont::SetTextColors(RGB(160, 230, 255), 0, 1);
  zuFont::PutText(30, 172, "DejaVu Sans, italic, underlined");
  zuFont::EndText();
  // Opaque background: the cell behind the glyphs is painted.
  zuFont::BeginText(1, 20, 0, 0, 0, 0);
  zuFont::SetTextColors(RGB(20, 20, 60), RGB(250, 200, 120), 0);
  zuFont::PutText(30, 214, " 背景を塗る文字 ");
  zuFont::EndText();
  // A line at the angle the arrows choose.
  zuFont::BeginText(1, 26, TextAngle, 1, 0, 0);
  zuFont::SetTextColors(RGB(255, 150, 200), 0, 1);
  zuFont::PutText(420, 330, "角度のある文字");
  zuFont::EndText();

  // The boxed paragraph in each alignment, its measured height framed.
  int alignment = static_cast<int>(PageTime / 2) % 3;
  zuFont::BeginText(1, 18, 0, 0, 0, 0);
  zuFont::SetTextColors(RGB(255, 255, 255), 0, 1);
  int height = zuFont::MeasureTextBox(30, 260, 370, 560, kBoxText);
  zuFont::PutTextBox(30, 260, 370, 560, kBoxText, alignment);
  zuFont::EndText();
  zuDraw::FillRectangle(26, 256 + height + 6, 374, 256 + height + 9, RGB(250, 200, 120),
                        RGB(250, 200, 120), 1);
  static const char* const kAlignments[] = {"左寄せ", "中央", "右寄せ"};
  Params("角度 %d 度（←→で変更）  枠内の文字：%s、高さ %d", TextAngle, kAlignments[alignment],
         height);
  EndFrame();
}

}  // namespace show
