// The thin layer under the game's window: one SDL window with an OpenGL
// compatibility context, its events translated to what the game's window
// procedure expects (Windows virtual-key codes, hotkeys 123 and 124),
// message boxes, the cursor and the screensaver.
#pragma once
#include <cstdint>

enum SysEventType {
  SE_NONE,
  SE_QUIT,         // the application is to end (the close handler posts it)
  SE_CLOSE,        // the close button or a polite close from the window manager
  SE_ACTIVATE,     // minimised = 1 when the window was minimised, 0 when shown again
  SE_KEY_DOWN,     // key = virtual-key code; repeat = 1 for the system's auto-repeat
  SE_KEY_UP,
  SE_SYSKEY_DOWN,  // a key pressed while Alt is held, or Alt itself
  SE_SYSKEY_UP,
  SE_MOUSE_MOVE,   // x, y in client pixels, y from the top
  SE_BUTTON_DOWN,  // button 1 left, 2 right, 3 middle; x, y as above
  SE_BUTTON_UP,
  SE_HOTKEY,       // key = hotkey identifier (123 Alt+Enter, 124 Alt+Tab)
  SE_RESIZE,       // the drawing area has a new size: x, y = its width and height in pixels
};

struct SysEvent {
  SysEventType type = SE_NONE;
  int key = 0;
  int repeat = 0;
  int minimised = 0;
  int button = 0;
  int x = 0;
  int y = 0;
  int code = 0;  // the exit code carried by SE_QUIT
};

struct SysPixelFormat {
  int colorBits = 32;
  int alphaBits = 0;
  int depthBits = 24;
  int stencilBits = 0;
  bool doubleBuffer = true;
  int samples = 0;  // 0 or 1: no multisampling
};

enum SysWindowResult {
  SWR_OK,
  SWR_VIDEO_FAILED,         // the video system could not start
  SWR_WINDOW_FAILED,        // the window itself could not be made
  SWR_FORMAT_FAILED,        // no pixel format matches the request
  SWR_CONTEXT_FAILED,       // no GL context could be made
  SWR_MAKE_CURRENT_FAILED,  // the context could not be made current
};

// Starts the video system; false with the reason on standard error.
bool sysStartVideo();
// True when the display offers exactly width x height as a fullscreen mode.
bool sysFullscreenModeAvailable(int width, int height);
// Creates the window, hidden, and a current GL context for it. A windowed
// window is kept within the desktop's usable area: one that would not fit is
// made smaller (sysDrawableSize tells the size it got).
SysWindowResult sysCreateWindow(const char* title, int width, int height, bool fullscreen,
                                const SysPixelFormat& format);
// Shows the window; a windowed one whose frame then runs past the usable
// area is made small enough to fit.
void sysShowWindow();
// The size in pixels of the window's drawing area as the display has it now:
// a window manager may keep a window smaller than it was asked to be.
void sysDrawableSize(int& width, int& height);
bool sysHasWindow();
bool sysHasContext();
// False when the context could not be released (it is forgotten all the same).
bool sysReleaseContext();
// False when there was no window.
bool sysDestroyWindow();
void sysSwapBuffers();
bool sysSetSwapInterval(int interval);
// True when a window with `samples` multisample samples can really be made;
// the current context stays current.
bool sysProbeMultisample(int samples);
// Hotkey 124 (Alt+Tab) exists only while registered; hotkey 123 always.
void sysRegisterAltTab(bool registered);
void sysShowCursor(bool shown);
void sysInhibitScreensaver();

bool sysPollEvent(SysEvent& event);
// Waits up to timeoutMs for an event; false when none came.
bool sysWaitEvent(SysEvent& event, int timeoutMs);
void sysPostQuit(int code);

enum SysBoxIcon { SBI_INFO, SBI_WARNING, SBI_ERROR };
// Shows an OK box; its text also goes to standard error.
void sysMessageBox(const char* text, const char* caption, SysBoxIcon icon);
// Shows a Yes/No question; true for Yes. With no display the answer is No.
bool sysAskYesNo(const char* text, const char* caption, SysBoxIcon icon);

// SDL key code (SDL_Keycode) to a Windows virtual-key code; 0 when none.
int sysVirtualKeyFromSdl(int32_t sdlKey);
