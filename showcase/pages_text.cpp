// Text: the two default faces and an installed Latin face, at an angle, bold,
// italic and underlined; word-wrapped text in a box in its three alignments.
#include <cmath>

#include "draw/zuDraw.h"
#include "showcase/show.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

namespace {

int TextAngle = 15;
const char kBoxText[] =
    "枠の中の文字は右端で折り返されます。The quick brown fox jumps over the lazy dog, "
    "and the box grows as tall as its text needs.";

}  // namespace

namespace show {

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
  Params("角度 %d 度（←→で変更）  枠内の文字：%s、高さ %d", TextAngle, kAlignments[alignment], height);
  EndFrame();
}

}  // namespace show
