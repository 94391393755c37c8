/// \file
/// The application shell (`zuSystem`): the entry, the one window and its main
/// loop with the scene dispatch, keyboard and mouse, frame timing and wait
/// timers, error boxes and the debug log, the executable's folder and small
/// system services.
///
/// A program supplies `AppCaption`, `GameInit` and `GameSceneFrame`; the
/// framework's `main` (the target `zu::main`) starts the host and runs
/// `WinMain`. Results follow one rule: 1 for success, 0 for failure, and a
/// failure the user must see has already been shown in a box titled
/// "エラー発生" and set `ErrorFlag`. Texts are code page 932 (Shift-JIS).
#pragma once

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

/// The whole program: refuses a second copy (bringing the first one's window
/// to the front), makes the 800 x 600 window, calls `GameInit` and runs the
/// message loop, one frame whenever the queue is empty. Returns 0. The
/// framework's `main` calls it; a game does not.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

/// @name What a program supplies
/// @{

/// The window's caption, at most 48 bytes of code page 932 and a zero. It
/// also names the lock that keeps a second copy of the program from starting.
extern const char AppCaption[49];
/// The program's start-up, called once when the window is up: it brings the
/// display up with `zuDraw::Screen`, loads its pictures and sounds and makes
/// its first scene current (`CurrentScene`). Its result is not used.
int GameInit();
/// One frame of the scene `scene` (the value of `CurrentScene`), called
/// whenever the message queue is empty; it draws into the back surface and
/// ends with `zuDraw::Present`.
void GameSceneFrame(int scene);

/// @}

/// The class name of the one window, "DEFAULT".
inline constexpr char kWindowClassName[] = "DEFAULT";

/// @name Shell state
/// @{

/// The one window; null until `WinMain` has made it.
extern HWND MainWindow;
/// The instance handle `WinMain` was given; set once the window exists.
extern HINSTANCE AppInstance;
/// Window options, 3 as `WinMain` sets them: 0x1 leaves the window's z-order
/// alone (clear: topmost), 0x2 runs frames while the program is inactive,
/// 0x4 makes the window hidden.
extern DWORD WindowFlags;
/// 1 for the exclusive full-screen display, 0 for a window (`WinMain` sets
/// 0). Set it before `zuDraw::Screen`.
extern int FullScreenMode;
/// The client area's width in pixels, 800; `zuDraw::Screen(-1, ...)` takes it.
extern int ClientWidth;
/// The client area's height in pixels, 600.
extern int ClientHeight;
/// 1: the shell keeps the cursor inside the picture (a right double-click
/// toggles it); 0 (the default): it does not.
extern int CursorClipMode;
/// 1 while the program is the active one.
extern int AppActive;
/// 1 while the shell shows the system cursor; it hides it over the picture,
/// where a scene draws its own pointer.
extern int CursorShown;
/// 1 while a box of `ShowMessage` or `AskYesNo` is open.
extern int MessageBoxOpen;
/// Seconds between the starts of the last two frames. Move things by it
/// (pixels per second times `FrameTime`), not by frames.
extern float FrameTime;
/// `timeGetTime` at the start of the last frame, in milliseconds.
extern DWORD LastFrameTick;
/// The scene `GameSceneFrame` is called with; writing it changes the scene
/// from the next frame on. 0 runs no scene.
extern int CurrentScene;
/// `CurrentScene` as it was at the end of the last frame.
extern int PreviousScene;
/// The scene that becomes current when a closing transition
/// (`zuDraw::StartCloseTransition`) ends.
extern int NextScene;
/// 1 during the first frame of a new scene, else 0: the moment to set the
/// scene up.
extern int SceneChanged;
/// Non-zero: frames run neither the scene nor a transition.
extern int ScenePaused;
/// `timeGetTime` just before the scene's frame was called, in milliseconds.
extern DWORD SceneTick;
/// A blink for "press a key" texts: 1 for 1000 ms, then 0 for 200 ms.
extern int BlinkOn;
/// When `BlinkOn` toggles next, in `timeGetTime` milliseconds.
extern DWORD BlinkTick;
extern int MouseX;  ///< The mouse's x in client pixels, from the last mouse move.
extern int MouseY;  ///< The mouse's y in client pixels, from the last mouse move.
/// How far the mouse moved right since the last frame, in pixels (valid
/// while the scene runs).
extern int MouseMoveX;
extern int MouseMoveY;  ///< How far the mouse moved down since the last frame.
extern int PrevMouseX;  ///< The mouse's x at the end of the last frame.
extern int PrevMouseY;  ///< The mouse's y at the end of the last frame.
/// 1 once any operation has reported a failure in an error box; cleared by
/// `zuDraw::Screen`. `IsError` and `QuitOnError` read it.
extern int ErrorFlag;
/// 0 running, 1 the window asked to close, 2 shut down.
extern int CloseState;
/// 1 once `Quit` has run; it runs only once.
extern int ShutdownDone;
/// The lock that marks the running copy of the program.
extern HANDLE InstanceMutex;
/// The command line the program was given, at most 255 bytes of code page
/// 932; the framework does not interpret it.
extern char CommandLine[256];
/// 2π, for the angles of the software effects.
extern double TwoPi;

/// @}
/// @name Keyboard and mouse state
/// Written by the window procedure as messages arrive; scenes read them once
/// a frame. Keys are virtual-key codes (`VK_LEFT`, `'A'` ...).
/// @{

/// The last key pressed (outside text entry and the overlay page); 0 once
/// that key is released.
extern int HeldKey;
/// The last key pressed, kept after its release until `WaitKey` takes it.
extern int PressedKey;
/// The last key pressed while the overlay page is shown; it scrolls the page.
extern int ScrollKey;
/// The last key pressed in text-entry mode; 0 once released.
extern int TextKey;
/// Flips between 0 and 1 at every release of Shift.
extern int ShiftToggle;
/// The key `CountKey` counts the releases of.
extern int CountedKey;
/// Releases of `CountedKey` since `CountKey`.
extern int CountedKeyPresses;
/// 1 between `BeginTextEntry` and `EndTextEntry`: keys go to `TextKey` only,
/// the mouse flags stay still and `GetKey` reads 0.
extern int TextEntryMode;
/// How Alt combinations and F10 are taken: 0 (the default) swallowed, 2
/// swallowed for Alt alone and taken as keys otherwise, any other value
/// taken as keys. Set with `SetSysKeyMode`.
extern int SysKeyMode;
extern int MouseLeftDown;   ///< 1 while the left button is held.
extern int MouseRightDown;  ///< 1 while the right button is held.
/// 1 from a press of the left button to the end of the frame.
extern int MouseLeftPressed;
/// 1 from a press of the right button to the end of the frame.
extern int MouseRightPressed;
/// 1 from a double-click of the left button to the end of the frame.
extern int MouseLeftDoubleClick;
/// 1 from a double-click of the right button to the end of the frame.
extern int MouseRightDoubleClick;
/// Set to 1 at every press of the left button; the game clears it.
extern int MouseLeftClicked;
/// Set to 1 at every press of the right button; the game clears it.
extern int MouseRightClicked;
/// 1 while the left, 2 while the right button is held (the one pressed
/// last); 0 once that one is released.
extern int MouseButtonHeld;
/// 1 or 2, the last button pressed; kept until `WaitKey` takes it.
extern int PressedButton;
/// 1 while the left button is held in text-entry mode.
extern int TextModeClick;
extern int WindowLeft;  ///< The client area's left edge in screen pixels.
extern int WindowTop;   ///< The client area's top edge in screen pixels.
/// 1 while the shell keeps the cursor confined.
extern int CursorClipped;
/// `WaitKey`'s state: 0 idle, 1 armed, 2 a listed code pressed.
extern int WaitKeyState;
/// The code `WaitKey` matched.
extern int WaitKeyCode;

/// @}

/// A wait slot's deadline while it is disarmed.
constexpr DWORD kWaitDisarmed = 999999999;
/// The wait timers' deadlines in `timeGetTime` milliseconds: slots 1 to 10
/// for the scenes (`SetWait`, `CheckWait`), 11 for `Delay`.
extern DWORD WaitSlots[12];

/// The executable's folder with a trailing backslash, as `GetExeFolder` last
/// gave it.
extern char ExePath[256];
/// The base folder of redirected number files; empty: no redirect.
extern char RedirectFolder[256];
/// The executable's own folder name with its backslash, kept for the redirect.
extern char LastFolderName[128];

/// The application shell.
namespace zuSystem {

/// @name Start and end
/// @{

/// Sets every shell global to its start value; `WinMain` calls it first.
void InitGlobals();
/// Takes the lock named by `caption` and ":ZuMutex". 1 when this is the only
/// copy; 0 when another copy runs, whose window is then brought to the front.
int CheckSingleInstance(const char* caption);
/// Ends the program in order, once: the cursor confinement, the fonts, the
/// sound device and its sounds, the display with every graphics object, the
/// instance lock; then the window closes and `WinMain` returns. Escape and
/// the window's close button call it. MIDI is not stopped (`zuMidi::Stop`).
/// Returns 1; later calls do nothing.
int Quit();
/// `ErrorFlag`: 1 once a failure was reported.
int IsError();
/// `Quit` if a failure was reported (after a failed `zuDraw::Screen`, for
/// instance); returns `ErrorFlag`.
int QuitOnError();
/// Turns the input method editor on (1) or off (0) for the program; `WinMain`
/// turns it off.
void EnableIME(int flag);
/// Sets `AppActive`.
void SetActive(int flag);
/// `CommandLine`, the command line as the program got it.
char* GetCommandLine();

/// @}
/// @name Keyboard and mouse
/// @{

/// The window procedure: turns messages into the keyboard, mouse and window
/// state above, restarts MIDI at the end of a looping piece and closes the
/// program on `WM_CLOSE`.
LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
/// Records a press of `key` in `HeldKey` and `PressedKey` (in `ScrollKey`
/// while the overlay page is shown); Escape ends the program.
void OnKeyDown(int key);
/// Moves the caller's reading of the virtual key `key` on by one frame:
/// 0 up, 1 pressed since the last reading, 3 held, 2 released since the last
/// reading; `*reading & 1` is "down". Keep one `int` a key, starting at 0,
/// and call once a frame. Every key reads 0 while a screen transition runs,
/// the overlay page is shown or text entry is on.
void GetKey(int key, int* reading);
/// The reading that follows `stored` when the key is `down` or not, by the
/// rules of `GetKey` (for a stand-in key, a joystick button for instance).
int NextReading(int stored, bool down);
/// Waits, polled once a frame, for one of `codes` (virtual keys, or 1 and 2
/// for the left and right mouse buttons; the list ends with 0) to be pressed
/// and released. Returns that code once, else 0; it arms only while nothing
/// is held.
int WaitKey(const int* codes);
/// Starts text entry (`TextEntryMode`): keys go to `TextKey` alone.
void BeginTextEntry();
/// Ends text entry; `HeldKey` becomes 0.
void EndTextEntry();
/// Sets `SysKeyMode`: 0 swallows Alt combinations and F10 (so Alt+F4 does
/// not close), 2 swallows Alt alone, any other value takes them as keys.
void SetSysKeyMode(int mode);
/// Starts counting the releases of `key` (`GetKeyCount`) from 0.
void CountKey(int key);
/// Releases of the key `CountKey` chose, since that call.
int GetKeyCount();
/// Moves the mouse cursor to `x`, `y` in client pixels.
void SetMousePos(int x, int y);
/// Keeps the cursor inside the rectangle `left`, `top`, `right`, `bottom` in
/// screen pixels (right and bottom exclusive). Returns the platform's result
/// (non-zero on success).
BOOL ClipCursorRect(int left, int top, int right, int bottom);
/// Keeps the cursor inside the picture (the client area, or the whole screen
/// in full screen).
void ClipCursorToScreen();
/// Frees the cursor again; returns the platform's result.
BOOL UnclipCursor();
/// `CursorClipped`: 1 while the cursor is confined.
int IsCursorClipped();

/// @}
/// @name Timing
/// @{

/// `FrameTime` = 0 and the frame clock restarts now, so a long pause (a
/// load) does not enter the next frame's time.
void ResetFrameTime();
/// Measures `FrameTime` as the main loop does at the start of a frame.
void UpdateFrameTime();
/// Arms wait timer `slot` (1..10) to expire `milliseconds` from now. Returns
/// 1, or 0 after an error box ("ウェイトNoが範囲外です") for another slot.
int SetWait(int slot, DWORD milliseconds);
/// Disarms wait timer `slot` (1..10). Returns 1, or 0 after an error box for
/// another slot.
int InitWait(int slot);
/// 1 from the moment wait timer `slot` (0..11) has expired until it is armed
/// again or disarmed, else 0 (also for a disarmed slot and a slot outside
/// 0..11). Poll it once a frame.
int CheckWait(int slot);
/// Blocks for `milliseconds` (no messages, no frames), then resets the frame
/// clock so the wait does not enter `FrameTime`.
void Delay(DWORD milliseconds);
/// Disarms every wait timer, ends text entry and sets `SysKeyMode` to 0 (in
/// full screen it also confines the cursor); `zuDraw::Screen` calls it.
/// Returns 1.
int ResetInput();

/// @}
/// @name Boxes and the log
/// @{

/// Reports a failure: beeps and shows `operation`, " : " and `message` in a
/// box titled "エラー発生", waits for OK, sets `ErrorFlag`. Returns 0, the
/// failing operation's own result, so reporting and failing is one
/// statement. Under the framework's main every box's text also goes to
/// stderr.
int ReportError(const char* operation, const char* message);
/// Shows a printf-style message (at most 253 bytes; longer text is cut at a
/// character) in a box titled "メッセージ" with an OK button; the cursor is
/// shown while it is open and the frame clock restarts after it.
void ShowMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Asks a printf-style yes/no question in a box titled "メッセージ". Returns
/// 1 for yes, 0 for no.
int AskYesNo(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Appends one printf-style line to "DEBUG.TXT" in the current folder
/// (skipped when the file cannot be opened). Returns 0.
int Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// The standard beep.
void Beep();

/// @}
/// @name Folders
/// @{

/// The executable's folder as a Windows path ending in a backslash, in the
/// shared buffer `ExePath` (copy it before the next call). With `redirect` 1
/// and a `RedirectFolder` set, the redirected folder instead (number files).
/// Every data file of the framework is named relative to this folder.
char* GetExeFolder(int redirect);
/// Reads the redirect folder from the first line of the file `fileName` in
/// the platform's Windows folder into `RedirectFolder`; returns it, or null
/// (and no redirect) when the file cannot be read.
char* ReadRedirectFolder(const char* fileName);

/// @}
/// @name System services
/// @{

/// Writes `number` as text into the number file `fileName` of the
/// (redirected) executable's folder; a file that cannot be written is
/// skipped.
void WriteNumber(const char* fileName, int number);
/// The first integer of the number file `fileName`; 0 when it cannot be
/// read or holds none.
int ReadNumber(const char* fileName);
/// Today's local date: year, month 1..12, day 1..31, and the day's name
/// ("日" ... "土", 3 bytes with the zero) into `dayName`.
void GetDate(int* year, int* month, int* day, char* dayName);
/// The local time: hour 0..23, minute and second 0..59.
void GetTime(int* hour, int* minute, int* second);
/// Free bytes on drive `drive` ('C' ...); at most 0xFFFFFFFF, 0 when it
/// cannot be read.
DWORD GetDiskFree(char drive);
/// Free physical memory in bytes.
SIZE_T GetFreeMemory();
/// The system's version as one number: 310, 950, 980, 2000 (every 5.x),
/// major × 1000 + minor × 10 for other NT versions; -1 when unknown.
int GetOSVersion();
/// 1 in a window, 0 in full screen.
int IsWindowed();
/// Before `zuDraw::Screen`: checks that a windowed desktop has the colours
/// `DisplayBits` needs. When it has not, shows why and asks whether to go
/// full screen: `settingsFile` "*" asks to switch now, another name asks to
/// switch and records 1 in that number file on yes, an empty text asks
/// nothing. Returns 1 to go on (`FullScreenMode` set on yes), 0 when the
/// answer was no and the program is ending.
int CheckColorDepth(const char* settingsFile);

/// Copies `text` into `dest` of `size` bytes with its terminating zero, cut
/// so that no double-byte character is split.
void CopyText(char* dest, std::size_t size, const char* text);

/// @}

}  // namespace zuSystem
