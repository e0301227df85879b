/*
 * Keeps one SDL window and one GL context in file-level variables and turns SDL's events into the
 * game's SysEvent messages. sysCreateWindow starts the video system, sets the GL attributes and
 * makes a hidden window with its context; sysShowWindow then reveals it and fits its frame to the
 * desktop. Teardown goes the other way, sysReleaseContext before sysDestroyWindow, as the release
 * still needs the window. The event calls look for a hang-up first and skip what translate
 * refuses. The two boxes write their text to standard error and tell the session code when their
 * wait begins and ends.
 */
#include "platform/system/sys_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/system/sys_session.h"

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
bool windowFullscreen = false;
bool altTabRegistered = false;
// The wish is kept here because it may be given before the video system runs; sysCreateWindow
// applies it.
bool cursorShown = true;
bool hangUpDelivered = false;
// The desktop's usable area a windowed window is kept within, once shown.
bool keepWithinArea = false;
// Filled when a window is created and read when it is shown, both only while keepWithinArea is
// set.
SDL_Rect usableArea = {0, 0, 0, 0};

// These go out in the key field of an SE_HOTKEY event; the other key events carry the result of
// sysVirtualKeyFromSdl there.
constexpr int kHotkeyAltEnter = 123;
constexpr int kHotkeyAltTab = 124;

// SDL uses these values when the next window and context are made, so this runs before each
// creation. The reset drops what an earlier call, such as a probe, had set.
void setGlAttributes(const SysPixelFormat& format) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.alphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
  // 0 and 1 samples both mean no multisampling.
  const bool multi = format.samples > 1;
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multi ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multi ? format.samples : 0);
}

// Looks at the first display only. SDL lists modes of one size with the highest colour depth and
// refresh rate first, so the first match is the best one. `found` is untouched when there is none.
bool findDisplayMode(int width, int height, SDL_DisplayMode& found) {
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) {
      found = mode;
      return true;
    }
  }
  return false;
}

// The part of the desktop a window may take (less the panels the window
// manager keeps free); false for a video driver that draws to no screen.
bool findUsableArea(SDL_Rect& area) {
  // Null when no video driver has been started.
  const char* const driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return false;
  return SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0;
}

// The window's decorations are known once the window manager has framed it:
// a window whose frame does not fit the usable area is made small enough.
void fitShownWindowToArea() {
  SDL_PumpEvents();
  int top = 0, left = 0, bottom = 0, right = 0;
  // Unknown borders count as no frame, so only the window's own size is checked.
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  // With a usable area 1040 high, a border of 30 above and 2 below, a height of 1040 becomes 1008.
  // A window that already fits keeps its size, as the smaller value is taken.
  const int fitWidth = std::min(width, usableArea.w - left - right);
  const int fitHeight = std::min(height, usableArea.h - top - bottom);
  // A frame that would leave no room at all also leaves the window as it is.
  if ((fitWidth == width && fitHeight == height) || fitWidth <= 0 || fitHeight <= 0) return;
  SDL_SetWindowSize(window, fitWidth, fitHeight);
  // The position is that of the drawing area, so the borders are added to bring the frame's corner
  // to the area's corner.
  SDL_SetWindowPosition(window, usableArea.x + left, usableArea.y + top);
}

bool altHeld(Uint16 mod) { return (mod & KMOD_ALT) != 0; }

// Turns one SDL event into the window message it stands for; false when the
// game has no use for it.
bool translate(const SDL_Event& in, SysEvent& out) {
  // Fields that an event does not set keep their defaults instead of values from the message
  // before.
  out = SysEvent();
  switch (in.type) {
    case SDL_QUIT:
      out.type = SE_QUIT;
      out.code = 0;
      return true;
    // The event sysPostQuit pushes; unlike SDL_QUIT it carries an exit code.
    case SDL_USEREVENT:
      out.type = SE_QUIT;
      out.code = in.user.code;
      return true;
    case SDL_WINDOWEVENT:
      // Late events of a window that was re-created belong to nobody.
      if (!window || in.window.windowID != SDL_GetWindowID(window)) return false;
      switch (in.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.type = SE_CLOSE; return true;
        case SDL_WINDOWEVENT_MINIMIZED: out.type = SE_ACTIVATE; out.minimised = 1; return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
          out.type = SE_ACTIVATE;
          // Asked of the window rather than assumed, because being shown or exposed does not by
          // itself say that it is no longer minimised.
          out.minimised = (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) ? 1 : 0;
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.type = SE_RESIZE;
          // The size GL draws to, in pixels, is reported rather than the one in the event, which
          // is in window units.
          SDL_GL_GetDrawableSize(window, &out.x, &out.y);
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The window manager takes Alt+Tab itself: losing the focus while
          // fullscreen stands for it.
          if (windowFullscreen && altTabRegistered) {
            out.type = SE_HOTKEY;
            out.key = kHotkeyAltTab;
            return true;
          }
          return false;
        default: return false;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = in.type == SDL_KEYDOWN;
      const SDL_Keycode sym = in.key.keysym.sym;
      // When Alt itself is released the modifier state may already lack it, so the key is checked
      // too; its release then still goes out as SE_SYSKEY_UP.
      const bool alt = altHeld(in.key.keysym.mod) || sym == SDLK_LALT || sym == SDLK_RALT;
      if (down && alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
        // A held Alt+Enter gives one hotkey, not one for each auto-repeat. The release is not
        // caught here and goes on below as a system key.
        if (in.key.repeat) return false;
        out.type = SE_HOTKEY;
        out.key = kHotkeyAltEnter;
        return true;
      }
      if (down && alt && sym == SDLK_TAB) {
        // While not registered, a pressed Alt+Tab is dropped and does not reach the game as a
        // plain key either.
        if (in.key.repeat || !altTabRegistered) return false;
        out.type = SE_HOTKEY;
        out.key = kHotkeyAltTab;
        return true;
      }
      const int vk = sysVirtualKeyFromSdl(sym);
      if (vk == 0) return false;
      if (alt)
        out.type = down ? SE_SYSKEY_DOWN : SE_SYSKEY_UP;
      else
        out.type = down ? SE_KEY_DOWN : SE_KEY_UP;
      out.key = vk;
      out.repeat = in.key.repeat ? 1 : 0;
      return true;
    }
    case SDL_MOUSEMOTION:
      out.type = SE_MOUSE_MOVE;
      out.x = in.motion.x;
      out.y = in.motion.y;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = 0;
      if (in.button.button == SDL_BUTTON_LEFT) button = 1;
      else if (in.button.button == SDL_BUTTON_RIGHT) button = 2;
      else if (in.button.button == SDL_BUTTON_MIDDLE) button = 3;
      // Further buttons, such as the side ones, are dropped.
      if (button == 0) return false;
      out.type = in.type == SDL_MOUSEBUTTONDOWN ? SE_BUTTON_DOWN : SE_BUTTON_UP;
      out.button = button;
      out.x = in.button.x;
      out.y = in.button.y;
      return true;
    }
    default: return false;
  }
}

SDL_MessageBoxFlags boxFlags(SysBoxIcon icon) {
  switch (icon) {
    case SBI_WARNING: return SDL_MESSAGEBOX_WARNING;
    case SBI_ERROR: return SDL_MESSAGEBOX_ERROR;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

}  // namespace

bool sysStartVideo() {
  // The hints are set before SDL starts because it reads the signal one at that time. Closing the
  // last window then posts no quit of its own, losing the focus does not minimise a fullscreen
  // window, and SDL keeps its handlers that turn SIGINT and SIGTERM into SDL_QUIT.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
  // Window creation and the multisample probe both call this, so a running video system counts as
  // success.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "nyxarion2: video system failed to start: %s\n", SDL_GetError());
    return false;
  }
  sysWatchDisplay();  // after the video system's own handlers
  return true;
}

namespace {

// A hang-up is a quit, as SIGTERM is for the video system: delivered once.
bool takeHangUp(SysEvent& event) {
  if (hangUpDelivered || !sysHangUpReceived()) return false;
  hangUpDelivered = true;
  event = SysEvent();
  event.type = SE_QUIT;
  return true;
}

}  // namespace

bool sysFullscreenModeAvailable(int width, int height) {
  SDL_DisplayMode mode;
  return findDisplayMode(width, height, mode);
}

SysWindowResult sysCreateWindow(const char* title, int width, int height, bool fullscreen,
                                const SysPixelFormat& format) {
  if (!sysStartVideo()) return SWR_VIDEO_FAILED;
  setGlAttributes(format);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
  // A window larger than the desktop's usable area is asked for at a size
  // that fits it, at its top left; the caller takes the size it really has.
  int x = 0, y = 0;
  // Fullscreen sizes are never cut down: they have to match a display mode.
  keepWithinArea = !fullscreen && findUsableArea(usableArea);
  // Asking for 1920 x 1080 with a usable area of 1920 x 1040 at (0, 40) gives 1920 x 1040 at (0,
  // 40). The frame is not counted yet; sysShowWindow sees to it.
  if (keepWithinArea && (width > usableArea.w || height > usableArea.h)) {
    width = std::min(width, usableArea.w);
    height = std::min(height, usableArea.h);
    x = usableArea.x;
    y = usableArea.y;
  }
  window = SDL_CreateWindow(title, x, y, width, height, flags);
  if (!window) {
    std::fprintf(stderr, "nyxarion2: window creation failed: %s\n", SDL_GetError());
    // With multisampling asked for, the pixel format is taken as the cause, which lets the caller
    // tell this from a plain window failure.
    return format.samples > 1 ? SWR_FORMAT_FAILED : SWR_WINDOW_FAILED;
  }
  windowFullscreen = fullscreen;
  if (fullscreen) {
    SDL_DisplayMode mode;
    // Set while the window is still hidden, so the mode is in place when it is first shown.
    // Without a match SDL chooses the mode.
    if (findDisplayMode(width, height, mode)) SDL_SetWindowDisplayMode(window, &mode);
  }
  context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "nyxarion2: GL context creation failed: %s\n", SDL_GetError());
    // From here on a failure leaves the window in place: sysHasWindow stays true and
    // sysDestroyWindow is still to be called.
    return SWR_CONTEXT_FAILED;
  }
  if (SDL_GL_MakeCurrent(window, context) != 0) {
    std::fprintf(stderr, "nyxarion2: GL context activation failed: %s\n", SDL_GetError());
    return SWR_MAKE_CURRENT_FAILED;
  }
  SDL_ShowCursor(cursorShown ? SDL_ENABLE : SDL_DISABLE);
  sysWatchDisplay();  // again, in case the window's set-up put another handler in place
  return SWR_OK;
}

void sysShowWindow() {
  if (!window) return;
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  // Only after the showing, since a hidden window has no frame to measure.
  if (keepWithinArea) fitShownWindowToArea();
}

void sysDrawableSize(int& width, int& height) {
  width = height = 0;
  if (!window) return;
  // The window manager's answer to the window being shown waits in the queue.
  SDL_PumpEvents();
  SDL_GL_GetDrawableSize(window, &width, &height);
}

bool sysHasWindow() { return window != nullptr; }
bool sysHasContext() { return context != nullptr; }

// With no context there is nothing to do and the answer is true. Otherwise the context is deleted
// even if detaching it fails; the result speaks of the detaching alone.
bool sysReleaseContext() {
  if (!context) return true;
  const bool ok = SDL_GL_MakeCurrent(window, nullptr) == 0;
  SDL_GL_DeleteContext(context);
  context = nullptr;
  return ok;
}

bool sysDestroyWindow() {
  if (!window) return false;
  SDL_DestroyWindow(window);
  window = nullptr;
  windowFullscreen = false;
  keepWithinArea = false;
  return true;
}

void sysSwapBuffers() {
  if (window) SDL_GL_SwapWindow(window);
}

// Acts on the current GL context, so it comes after sysCreateWindow; false when the driver refuses
// the interval.
bool sysSetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

bool sysProbeMultisample(int samples) {
  if (!sysStartVideo()) return false;
  // Creating the probe's context makes it the current one, so the game's window and context are
  // noted here and made current again at the end.
  SDL_Window* const previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext const previousContext = SDL_GL_GetCurrentContext();
  SysPixelFormat format;
  format.alphaBits = 8;
  format.samples = samples;
  setGlAttributes(format);
  bool found = false;
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe) {
    SDL_GLContext probeContext = SDL_GL_CreateContext(probe);
    if (probeContext) {
      int buffers = 0, got = 0;
      SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
      SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got);
      // A driver may grant another count than the one asked for: 4 asked and 2 granted is a no.
      found = buffers == 1 && got == samples;
      SDL_GL_DeleteContext(probeContext);
    }
    SDL_DestroyWindow(probe);
  }
  // The GL attributes keep the probe's values; sysCreateWindow sets its own before it uses them.
  if (previousWindow && previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
  return found;
}

void sysRegisterAltTab(bool registered) { altTabRegistered = registered; }

void sysShowCursor(bool shown) {
  cursorShown = shown;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void sysInhibitScreensaver() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_DisableScreenSaver();
}

bool sysPollEvent(SysEvent& event) {
  // Checked ahead of the queue, so a hang-up does not wait behind events already there.
  if (takeHangUp(event)) return true;
  SDL_Event in;
  while (SDL_PollEvent(&in)) {
    if (translate(in, event)) return true;
  }
  return false;
}

bool sysWaitEvent(SysEvent& event, int timeoutMs) {
  if (takeHangUp(event)) return true;
  SDL_Event in;
  // The time limit covers the first event only. If the game has no use for that one, the rest of
  // the queue is polled without waiting, so false can come back before timeoutMs has passed.
  if (!SDL_WaitEventTimeout(&in, timeoutMs)) return false;
  if (translate(in, event)) return true;
  return sysPollEvent(event);
}

// The quit joins the end of the queue, so events already waiting are delivered before it.
void sysPostQuit(int code) {
  SDL_Event quit;
  SDL_zero(quit);
  quit.type = SDL_USEREVENT;
  quit.user.code = code;
  SDL_PushEvent(&quit);
}

void sysMessageBox(const char* text, const char* caption, SysBoxIcon icon) {
  // Written before the box opens, so the message is on record even if no box can be shown.
  std::fprintf(stderr, "%s: %s\n", caption, text);
  sysBoxOpening();  // a start-up box: a quit signal now ends the game (sys_session)
  const bool shown = SDL_ShowSimpleMessageBox(boxFlags(icon), caption, text, window) == 0;
  sysBoxClosed();
  if (!shown) std::fprintf(stderr, "%s: the box could not be shown (%s)\n", caption, SDL_GetError());
}

bool sysAskYesNo(const char* text, const char* caption, SysBoxIcon icon) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  // Escape picks No and Return picks Yes; the ids 0 and 1 are what comes back in `chosen`.
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
  };
  SDL_MessageBoxData data;
  SDL_zero(data);
  data.flags = boxFlags(icon);
  data.window = window;
  data.title = caption;
  data.message = text;
  data.numbuttons = 2;
  data.buttons = buttons;
  int chosen = 0;
  sysBoxOpening();  // a start-up box: a quit signal now ends the game (sys_session)
  const bool shown = SDL_ShowMessageBox(&data, &chosen) == 0;
  sysBoxClosed();
  if (!shown) {
    std::fprintf(stderr, "%s: no answer could be asked (%s): No\n", caption, SDL_GetError());
    return false;
  }
  std::fprintf(stderr, "%s: answered %s\n", caption, chosen == 1 ? "Yes" : "No");
  // Only the id of Yes counts, so a box closed without a button pressed is a No.
  return chosen == 1;
}
