// The application shell: entry, window, main loop, input, timing, errors and
// the data folder.
#pragma once

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

// The program.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// What a program on the framework supplies:
// its window's caption (at most 48 bytes), which also names the
// single-instance mutex;
extern const char AppCaption[49];
// its start-up, called once the window is up: it brings the display up with
// zuDraw::Screen, loads what it needs and makes its first scene current;
int GameInit();
// and the frame of the current scene, called once a frame.
void GameSceneFrame(int scene);

// The class of the one window.
inline constexpr char kWindowClassName[] = "DEFAULT";

// Shell state.
extern HWND MainWindow;
extern HINSTANCE AppInstance;
extern DWORD WindowFlags;
extern int FullScreenMode;
extern int ClientWidth;
extern int ClientHeight;
extern int CursorClipMode;
extern int AppActive;
extern int CursorShown;
extern int MessageBoxOpen;
extern float FrameTime;
extern DWORD LastFrameTick;
extern int CurrentScene;
extern int PreviousScene;
extern int NextScene;
extern int SceneChanged;
extern int ScenePaused;
extern DWORD SceneTick;
extern int BlinkOn;
extern DWORD BlinkTick;
extern int MouseX, MouseY;
extern int MouseMoveX, MouseMoveY;
extern int PrevMouseX, PrevMouseY;
extern int ErrorFlag;
extern int CloseState;
extern int ShutdownDone;
extern HANDLE InstanceMutex;
extern char CommandLine[256];
extern double TwoPi;

// Keyboard and mouse state.
extern int HeldKey;
extern int PressedKey;
extern int ScrollKey;
extern int TextKey;
extern int ShiftToggle;
extern int CountedKey;
extern int CountedKeyPresses;
extern int TextEntryMode;
extern int SysKeyMode;
extern int MouseLeftDown, MouseRightDown;
extern int MouseLeftPressed, MouseRightPressed;
extern int MouseLeftDoubleClick, MouseRightDoubleClick;
extern int MouseLeftClicked, MouseRightClicked;
extern int MouseButtonHeld;
extern int PressedButton;
extern int TextModeClick;
extern int WindowLeft, WindowTop;
extern int CursorClipped;
extern int WaitKeyState;
extern int WaitKeyCode;

// Wait timers: slots 1 to 10 for the scenes, 11 for zuSystem::Delay.
constexpr DWORD kWaitDisarmed = 999999999;
extern DWORD WaitSlots[12];

// Folders.
extern char ExePath[256];
extern char RedirectFolder[256];
extern char LastFolderName[128];

namespace zuSystem {

void InitGlobals();
int CheckSingleInstance(const char* caption);
int Quit();
int IsError();
int QuitOnError();
void EnableIME(int flag);
void SetActive(int flag);
char* GetCommandLine();

LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void OnKeyDown(int key);
void GetKey(int key, int* reading);
// The four-state reading that follows the stored one (0 up, 1 pressed, 3
// held, 2 released), 0 while transitions, the overlay or text entry hold
// the keys.
int NextReading(int stored, bool down);
int WaitKey(const int* codes);
void BeginTextEntry();
void EndTextEntry();
void SetSysKeyMode(int mode);
void CountKey(int key);
int GetKeyCount();
void SetMousePos(int x, int y);
BOOL ClipCursorRect(int left, int top, int right, int bottom);
void ClipCursorToScreen();
BOOL UnclipCursor();
int IsCursorClipped();

void ResetFrameTime();
void UpdateFrameTime();
int SetWait(int slot, DWORD milliseconds);
int InitWait(int slot);
int CheckWait(int slot);
void Delay(DWORD milliseconds);
int ResetInput();

int ReportError(const char* operation, const char* message);
void ShowMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
int AskYesNo(const char* format, ...) __attribute__((format(printf, 1, 2)));
int Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Beep();

char* GetExeFolder(int redirect);
char* ReadRedirectFolder(const char* fileName);

// Number files, date and time, disk, memory, the version, the display mode
// and the start-up colour-depth check.
void WriteNumber(const char* fileName, int number);
int ReadNumber(const char* fileName);
void GetDate(int* year, int* month, int* day, char* dayName);
void GetTime(int* hour, int* minute, int* second);
DWORD GetDiskFree(char drive);
SIZE_T GetFreeMemory();
int GetOSVersion();
int IsWindowed();
int CheckColorDepth(const char* settingsFile);

// Copies text into a buffer of size bytes with its terminating zero, cut
// so that no double-byte character is split.
void CopyText(char* dest, std::size_t size, const char* text);

}  // namespace zuSystem
