// The Windows build's entry: the command line arrives as UTF-16 and goes to
// the framework's WinMain as code page 932, whatever the system's language.
#include "platform/windows/win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int show) {
  std::string line = zuwin::Narrow(commandLine ? commandLine : L"");
  return WinMain(instance, nullptr, line.data(), show);
}
