// The block game: blocks fall, move sideways with the arrow keys, change
// their picture and stack up.
#include <cmath>

#include "draw/zuDraw.h"
#include "game/block.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

// Runs a falling-block scene one frame at a time over the fixed array Blocks. GameInit comes
// first, since it loads the images and selects scene 1. In a frame SpawnBlock claims a slot when
// n_fl is 0, UpdateBlocks moves and draws the slots, and LandBlocks then stops a falling block on
// a resting one. n_fl ties the steps together: it is 1 from a spawn until the floor test in Update
// or the stack test in LandBlocks clears it, so one block falls at a time.
const char AppCaption[49] = "もくもくばこ（まだ切替が出来てねぇよバカヤロウ）";

Block Blocks[kBlockCount] = {};
int n_fl = 0;
int KeyUp = 0, KeyDown = 0, KeyLeft = 0, KeyRight = 0;
int BlockImage = 0;
int BackImage = 0;

namespace {

// The gap of the last stacking test that was made; a frame in which no
// block falls makes none and shows the one before.
float LastGap = 0;

}  // namespace

int GameInit() {
  zuDraw::Screen(800, 600, 1);
  BlockImage = zuDraw::LoadObject("bmp\\block.bmp", 2);
  BackImage = zuDraw::LoadObject("bmp\\back.bmp", 2);
  CurrentScene = 1;
  PreviousScene = 0;
  return 1;
}

void GameSceneFrame(int scene) {
  switch (scene) {
    case 1: BlockSceneFrame(); break;
    default: break;
  }
}

void BlockSceneFrame() {
  zuDraw::ClearScreen();
  zuDraw::BlitKeyed(0, 0, BackImage, 0, 0, 800, 600);
  SpawnBlock();
  UpdateBlocks();
  LandBlocks();
  zuDraw::FillRectangle(MouseX - 10, MouseY - 10, MouseX + 10, MouseY + 10, RGB(255, 255, 0), 0, 1);
  zuDraw::Present();
}

void SpawnBlock() {
  for (Block& b : Blocks) {
    // A slot with fl set refuses and the search goes on; once all 80 are used, nothing spawns and
    // n_fl stays 0.
    if (n_fl == 0 && b.Spawn() == 1) {
      n_fl = 1;
      break;
    }
  }
}

void UpdateBlocks() {
  for (Block& b : Blocks) b.Update();
}

void LandBlocks() {
  int cnt, cnt2 = 0;
  for (cnt = 0; cnt < kBlockCount; ++cnt) {
    for (cnt2 = 0; cnt2 < kBlockCount; ++cnt2) {
      Block& resting = Blocks[cnt];
      Block& falling = Blocks[cnt2];
      if (falling.s_fl != 1) continue;
      LastGap = resting.y - falling.y;
      // x moves in steps of 40 from 240 to 520, so float columns compare exactly. Unused slots
      // also have s_fl 0, but their x of 0 matches no column. A block at 519.5 over one at 560 has
      // a gap of 40.5 and is set to 520.
      if (resting.x == falling.x && LastGap < 41.0f && resting.s_fl == 0) {
        falling.y = resting.y - 40.0f;
        falling.s_fl = 0;
        n_fl = 0;
      }
    }
  }
  zuFont::PrintDebug(10, 170, "yy= %d", static_cast<int>(LastGap));
  zuFont::PrintDebug(10, 190, "cnt= %d", cnt);
  zuFont::PrintDebug(10, 210, "cnt2= %d", cnt2);
}

int Block::Spawn() {
  if (fl != 0) return 0;
  s_fl = 1;
  fl = 1;
  x = 360.0f;
  y = -40.0f;
  xn = 0;
  yn = 0;
  angle = 1.570796;
  return 1;
}

void Block::Update() {
  if (s_fl == 1) {
    zuSystem::GetKey(VK_UP, &KeyUp);
    zuSystem::GetKey(VK_DOWN, &KeyDown);
    zuSystem::GetKey(VK_LEFT, &KeyLeft);
    zuSystem::GetKey(VK_RIGHT, &KeyRight);
    // The move uses the speed chosen a frame earlier, so a key change acts one frame late.
    y = static_cast<float>(y + std::sin(angle) * FrameTime * speed);
    if (KeyUp == 1) xn += 1;
    if (KeyDown == 1) speed = 200;
    if (KeyDown == 0) speed = 100;
    if (KeyLeft == 1) x -= 40;
    if (KeyRight == 1) x += 40;
    if (x < 240) x = 240;
    if (x > 520) x = 520;
    if (xn > 2) xn = 0;
    // 560 is the 600-pixel screen height less one 40-pixel block.
    if (y >= 560) {
      y = 560;
      s_fl = 0;
      n_fl = 0;
    }
  }
  int left = xn * 40, top = yn * 40;
  zuDraw::BlitKeyed(static_cast<int>(x), static_cast<int>(y), BlockImage, left, top, left + 40,
                    top + 40);
  zuFont::PrintDebug(10, 10, "fl= %d", fl);
  zuFont::PrintDebug(10, 30, "s_fl= %d", s_fl);
  zuFont::PrintDebug(10, 50, "n_fl= %d", n_fl);
  zuFont::PrintDebug(10, 90, "x= %d", static_cast<int>(x));
  zuFont::PrintDebug(10, 110, "y= %d", static_cast<int>(y));
  zuFont::PrintDebug(10, 130, "xn= %d", xn);
  zuFont::PrintDebug(10, 150, "yn= %d", yn);
}
