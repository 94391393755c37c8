// A program for the browser tests: message boxes on the page and a number
// file that outlives the page. Each start counts itself in a number file,
// asks whether to go on and says what was answered; Esc quits.
#include "draw/zuDraw.h"
#include "system/zuSystem.h"

const char AppCaption[49] = "箱と記録";

namespace {

int KeyEscape = 0;

void BoxScene() {
  zuSystem::GetKey(VK_ESCAPE, &KeyEscape);
  if (KeyEscape == 1) zuSystem::Quit();
  zuDraw::FillRect(0, 0, 800, 600, 0x001F);
  zuDraw::Present();
}

}  // namespace

int GameInit() {
  zuDraw::Screen(800, 600, 1);
  int runs = zuSystem::ReadNumber("runs.dat") + 1;
  zuSystem::WriteNumber("runs.dat", runs);
  int yes = zuSystem::AskYesNo("%d回目です。続けますか？", runs);
  zuSystem::ShowMessage("答え：%s", yes ? "はい" : "いいえ");
  CurrentScene = 1;
  PreviousScene = 0;
  return 1;
}

void GameSceneFrame(int scene) {
  if (scene == 1) BoxScene();
}
