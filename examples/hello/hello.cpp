// A minimal game on the framework: one scene with a picture, a sprite that
// the arrow keys move, and a sound that Space plays. Esc quits.
#include "draw/zuDraw.h"
#include "sound/zuSound.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

// The window's caption (at most 48 bytes); it also keeps a second copy from
// starting.
const char AppCaption[49] = "hello（はじめてのゲーム）";

namespace {

int BackImage = 0;
int SpriteImage = 0;
int BeepSound = -1;
float SpriteX = 376, SpriteY = 276;
// Key readings: 0 up, 1 just pressed, 3 held, 2 just released.
int KeyLeft = 0, KeyRight = 0, KeyUp = 0, KeyDown = 0, KeySpace = 0;

void HelloScene() {
  zuSystem::GetKey(VK_LEFT, &KeyLeft);
  zuSystem::GetKey(VK_RIGHT, &KeyRight);
  zuSystem::GetKey(VK_UP, &KeyUp);
  zuSystem::GetKey(VK_DOWN, &KeyDown);
  zuSystem::GetKey(VK_SPACE, &KeySpace);
  // A held key (1 or 3) moves the sprite 300 pixels a second, whatever the
  // frame rate: FrameTime is the last frame's length in seconds.
  const float step = 300 * FrameTime;
  if (KeyLeft & 1) SpriteX -= step;
  if (KeyRight & 1) SpriteX += step;
  if (KeyUp & 1) SpriteY -= step;
  if (KeyDown & 1) SpriteY += step;
  if (SpriteX < 0) SpriteX = 0;
  if (SpriteX > 752) SpriteX = 752;
  if (SpriteY < 0) SpriteY = 0;
  if (SpriteY > 552) SpriteY = 552;
  if (KeySpace == 1) zuSound::Play(BeepSound, -1);

  zuDraw::BlitOpaque(0, 0, BackImage, 0, 0, 800, 600);
  zuDraw::BlitKeyed(static_cast<int>(SpriteX), static_cast<int>(SpriteY), SpriteImage, 0, 0, 48,
                    48);
  zuFont::PrintDebug(10, 580, "矢印キーで動かす　Spaceで音　Escで終了  x=%d y=%d",
                     static_cast<int>(SpriteX), static_cast<int>(SpriteY));
  zuFont::ShowFps();
  zuDraw::Present();
}

}  // namespace

// Called once the window is up: the display, the data, the first scene.
int GameInit() {
  zuDraw::Screen(800, 600, 1);
  BackImage = zuDraw::LoadObject("bmp\\back.bmp", 2);
  SpriteImage = zuDraw::LoadObject("bmp\\sprite.bmp", 2);
  BeepSound = zuSound::LoadObject("se\\beep.wav", 2);
  CurrentScene = 1;
  PreviousScene = 0;
  return 1;
}

// Called once a frame with the current scene.
void GameSceneFrame(int scene) {
  switch (scene) {
    case 1: HelloScene(); break;
    default: break;
  }
}
