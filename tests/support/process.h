// Starting the real executable as a child process and waiting for it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Milliseconds of a steady clock. (The tests' texts are code page 932, which
// <chrono>'s own literals do not fit, so time comes from the C library.)
long long NowMs();
void SleepMs(int ms);

// Checks `done` until it holds or the time is up (at least once); whether it
// held.
bool WaitUntil(const std::function<bool()>& done, int limitMs, int stepMs = 20);

// Starts args[0] (found on PATH unless it is a path) with those arguments and
// that environment; `quiet` sends its output to /dev/null. 0 if it cannot.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, bool quiet);

// As Spawn, with the program's stdout and stderr written to those files
// ("" leaves one as it is).
pid_t SpawnLogged(std::vector<std::string> args, std::vector<std::string> env, const std::string& stdoutFile,
                  const std::string& stderrFile);

// A sanitizer build's settings, added to a child's environment so that they
// reach the program under test too.
void AddSanitizerOptions(std::vector<std::string>& env);

// The environment of a program on the SDL2 host that plays through SDL's disk
// audio driver into `out`, offscreen, with its folders below root and the
// sanitizers' options of this run.
std::vector<std::string> DiskAudioEnvironment(const std::string& root, const std::string& out);

// The same in the X session `display`, with its runtime folder root/xdg.
std::vector<std::string> X11Environment(const std::string& display, const std::string& root,
                                        const std::string& out);

// Starts the game (or `exe`) with the environment of a machine without sound,
// whose runtime and configuration folders are below root; `env` adds to it
// and, by default, says there is no display. Returns 0 if it cannot start.
pid_t StartGame(const std::string& root,
                const std::vector<std::string>& env = {"SDL_VIDEODRIVER=offscreen"},
                const std::string& exe = ZU_GAME_EXE);

// As StartGame, with the game's stderr written to that file.
pid_t StartGameLogged(const std::string& root, const std::string& stderrFile,
                      const std::vector<std::string>& env = {"SDL_VIDEODRIVER=offscreen"},
                      const std::string& exe = ZU_GAME_EXE);

// Waits for the process to end: its exit code, or -1 (killed after the time).
int WaitFor(pid_t pid, int limitMs);

// Waits for a file to appear; false if it did not in the time.
bool WaitForFile(const std::string& file, int limitMs);
