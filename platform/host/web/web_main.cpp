// The program's entry in a browser page: the web host, the program's folder
// (its data preloaded with the page), the browser's storage and the page's
// fonts, then WinMain as the system would run it.
#include <emscripten.h>

#include <string>

#include "platform/host/web/web_host.h"
#include "platform/host/web/web_page.h"
#include "platform/kernel/command_line.h"
#include "platform/kernel/kernel.h"
#include "platform/settings.h"
#include "platform/user/message_box.h"
#include "system/zuSystem.h"

// For the page's tests (Module._zu_web_scene): the scene the program is in.
extern "C" EMSCRIPTEN_KEEPALIVE int zu_web_scene() { return CurrentScene; }

int main(int argc, char** argv) {
  // The page names the program: /app/<name>, beside its data.
  const std::string exe = argc > 0 && argv[0][0] == '/' ? argv[0] : "/app/game";
  const std::string folder = exe.substr(0, exe.rfind('/'));
  const std::string name = exe.substr(exe.rfind('/') + 1);
  plat::UseDefaultSettings(exe);
  // Fetched beside the page when the first MIDI file opens.
  plat::CurrentSettings().soundFont = "synth/TimGM6mb.sf2";
  std::string commandLine = plat::CommandLineOf(argc, argv);

  host::WebHost web;
  zu_web_storage_async(plat::CurrentSettings().windowsFolder.c_str(), folder.c_str());
  zu_web_load_fonts_async(kBrowserFontFolder);
  zu_web_expose();
  // The page's console shows every box's text as well.
  plat::EchoBoxesToStderr(name);
  host::SetCurrent(&web);
  int result = WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, commandLine.data(),
                       SW_SHOWNORMAL);
  host::SetCurrent(nullptr);
  zu_web_ended(result);
  return result;
}
