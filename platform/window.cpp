/*
 * Creates, replaces and tears down the game's window and GL context, and holds the video settings
 * as globals that other code reads. At its core, createWindow settles the display mode, opens a
 * window, reopens it when multisampling is wanted and available, fits the viewport to the real
 * size and lets initGL fill the context through the callbacks from setContextContents. Those must
 * be set before the first window, or its context stays unfilled. createGLWindow does this at
 * start-up; recreateWindowIfRequested does it later and falls back to the last settings that
 * worked. A filled context is torn down by destroyGLWindow, which empties it while it is still
 * current.
 */
#include "platform/window.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/input.h"
#include "platform/system/sys_window.h"

const Resolution resolutions[kResolutionCount] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 960},  {1280, 1024}, {1600, 1200},
    {1024, 600},  {1280, 720},  {1280, 768},  {1280, 800},  {1360, 768},  {1366, 768},  {1440, 900},
    {1600, 900},  {1680, 1050}, {1920, 1080}, {1920, 1200}, {2048, 1152}, {2560, 1600},
};

// Entry 2 of the table is 1024x768, so the index agrees with the starting width and height.
int32_t resolutionIndex = 2;
int32_t windowWidth = 1024, windowHeight = 768;
uint8_t fullscreen = 1;
// The chosen mode, whereas fullscreen is the one in force; recreateWindow derives that from this,
// 0 giving 1.
int32_t windowed = 0;
int32_t vSyncMode = -1;
int32_t aaSamples = 1;
int32_t viewDistance = 4;
uint8_t shadersEnabled = 1;
int32_t textureDetail = 4;
int32_t anisotropy = 1;
int32_t enableS3TC = 1;
int32_t recreateWindowRequest = 0;
uint8_t windowActive = 1;

// Indexed by the sample count itself, hence 17 slots for counts 0 to 16.
uint8_t aaSupport[17] = {};
uint8_t aaSupportProbed = 0;
uint8_t multisampleFound = 0;
int32_t multisampleFormat = 0;
// While this is 0 the context counts as unfilled, and neither the empty nor the resized callback
// runs.
uint8_t fontsBuilt = 0;
int32_t videoFallbackNotice = VF_NONE;

namespace {

const char* const kTitle = "Nyxarion 2";

// The fullscreen size the display refused, for the notice: the window that
// stands in may then be kept smaller still.
Resolution refusedFullscreenSize = {0, 0};

// Why initGL failed, when it knows more than "Initialization Failed.".
std::string initFailureDetail;

const char* failureText(SysWindowResult result) {
  switch (result) {
    case SWR_FORMAT_FAILED: return "Can't Find A Suitable PixelFormat.";
    case SWR_CONTEXT_FAILED: return "Can't Create A GL Rendering Context.";
    case SWR_MAKE_CURRENT_FAILED: return "Can't Activate The GL Rendering Context.";
    default: return "Window Creation Error.";
  }
}

// The window goes before the box appears, so a fullscreen window cannot cover the message.
void failCreation(const char* text) {
  destroyGLWindow();
  sysMessageBox(text, "ERROR", SBI_WARNING);
}

ContextContents contextContents;

// The video settings of the last window that came up whole, with the
// multisample count it really got.
VideoSettings lastWorkingVideo = {};

// Both tests are needed: the support probe can set multisampleFound while aaSamples is 1, and
// aaSamples can name a count that was refused.
bool multisampleInUse() { return multisampleFound && aaSamples >= 2; }

// Call this after a window came up whole. A refused sample count is stored as 1, so a later
// restore does not ask for it again.
void rememberWorkingVideo() {
  lastWorkingVideo = videoSettingsInForce();
  if (!multisampleInUse()) lastWorkingVideo.aaSamples = 1;
}

// The re-create that follows sets the window's size and mode from them.
void restoreWorkingVideo() { putVideoSettingsInForce(lastWorkingVideo); }

// Fullscreen needs the exact mode. At start-up the player is asked whether to
// go on windowed; a re-create asked for from the running game goes windowed
// without a question, which could otherwise hang on a display with one mode.
bool settleFullscreenMode(bool ask) {
  if (!fullscreen || sysFullscreenModeAvailable(windowWidth, windowHeight)) return true;
  if (!ask) {
    std::fprintf(stderr, "nyxarion2: the display offers no fullscreen mode of %dx%d; going on in a window\n",
                 windowWidth, windowHeight);
    // Both flags change: fullscreen steers this creation, while windowed is what gets remembered
    // and what the next re-create reads.
    fullscreen = 0;
    windowed = 1;
    refusedFullscreenSize = {windowWidth, windowHeight};
    videoFallbackNotice = VF_FULLSCREEN_REFUSED;
    return true;
  }
  if (sysAskYesNo("The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
                  " ", SBI_WARNING)) {
    fullscreen = 0;
    windowed = 1;
    return true;
  }
  sysMessageBox("Program Will Now Close.", "ERROR", SBI_ERROR);
  return false;
}

SysWindowResult openWindow() {
  SysPixelFormat format;
  if (multisampleFound && aaSamples >= 2) {
    format.alphaBits = 8;
    format.samples = multisampleFormat;
  }
  SysWindowResult result = sysCreateWindow(kTitle, windowWidth, windowHeight, fullscreen != 0, format);
  if (result != SWR_OK && format.samples > 1) {
    // The multisampled format was offered but does not work: go on without it.
    sysReleaseContext();
    sysDestroyWindow();
    // From here multisampleInUse reports false. If the plain window fails too, its result goes
    // back to the caller.
    multisampleFound = 0;
    result = sysCreateWindow(kTitle, windowWidth, windowHeight, fullscreen != 0, SysPixelFormat());
  }
  return result;
}

void releaseGLResources() {
  if (!fontsBuilt) return;
  if (contextContents.empty) contextContents.empty();
  fontsBuilt = 0;
}

bool createWindow(bool askForWindowed);

// The window as shown may not be the size asked for: the picture is made for
// the one there is.
void takeShownWindowSize() {
  int width = 0, height = 0;
  sysDrawableSize(width, height);
  // An empty size is ignored, so the requested one stands.
  if (width <= 0 || height <= 0 || (width == windowWidth && height == windowHeight)) return;
  std::fprintf(stderr, "nyxarion2: the window is %dx%d, not the %dx%d asked for; the picture fits it\n", width, height,
               windowWidth, windowHeight);
  windowWidth = width;
  windowHeight = height;
}

// The window again with the current settings and every GL resource with it.
bool recreateWindow() {
  // An index outside the table leaves the present size as it is.
  if (resolutionIndex >= 0 && resolutionIndex < kResolutionCount) {
    windowWidth = resolutions[resolutionIndex].width;
    windowHeight = resolutions[resolutionIndex].height;
  }
  // Must come before fullscreen changes, because destroyGLWindow reads the old value to decide
  // whether to show the cursor again.
  destroyGLWindow();
  fullscreen = windowed == 0 ? 1 : 0;
  // multisampleFormat may still hold another count, such as the highest one the support probe got.
  // Clearing the flag makes createWindow choose again from aaSamples.
  multisampleFound = 0;
  if (!createWindow(false)) return false;
  if (contextContents.recreated) contextContents.recreated();
  return true;
}

bool createWindow(bool askForWindowed) {
  if (!sysStartVideo()) {
    sysMessageBox("Failed To Register The Window Class.", "ERROR", SBI_ERROR);
    return false;
  }
  if (!settleFullscreenMode(askForWindowed)) return false;
  sysShowCursor(false);
  const SysWindowResult result = openWindow();
  if (result != SWR_OK) {
    failCreation(failureText(result));
    return false;
  }
  // Choosing a format needs a current context, so a plain window comes first. With aaSamples at 4,
  // a successful probe sets multisampleFormat to 4, the plain window goes, and the nested call
  // asks for 4 samples.
  if (!multisampleFound && aaSamples > 1 && chooseMultisampleFormat(aaSamples)) {
    if (contextContents.splash) contextContents.splash();
    destroyGLWindow();
    return createWindow(askForWindowed);
  }
  sysShowWindow();
  sysInhibitScreensaver();
  // Read after showing, which may shrink the window, and before the projection and initGL, so that
  // the fill callback finds the real size.
  takeShownWindowSize();
  resizeGLScene(windowWidth, windowHeight);
  sysRegisterAltTab(fullscreen != 0);
  if (!initGL()) {
    std::string text = "Initialization Failed.";
    if (!initFailureDetail.empty()) text += "\n" + initFailureDetail;
    failCreation(text.c_str());
    return false;
  }
  return true;
}

}  // namespace

VideoSettings videoSettingsInForce() {
  // The values are matched by position, so their order must follow the fields of VideoSettings.
  return {vSyncMode,     windowed,    resolutionIndex, aaSamples, anisotropy, textureDetail, viewDistance,
          static_cast<uint8_t>(enableS3TC), shadersEnabled};
}

// Changes the globals alone; window size, fullscreen and GL state follow when the window is made
// again.
void putVideoSettingsInForce(const VideoSettings& settings) {
  vSyncMode = settings.vSyncMode;
  windowed = settings.windowed;
  resolutionIndex = settings.resolutionIndex;
  aaSamples = settings.aaSamples;
  anisotropy = settings.anisotropy;
  textureDetail = settings.textureDetail;
  viewDistance = settings.viewDistance;
  enableS3TC = settings.enableS3TC;
  shadersEnabled = settings.shadersEnabled;
}

bool createGLWindow() {
  if (!createWindow(true)) return false;
  rememberWorkingVideo();
  return true;
}

// Usable at any stage of creation: the context steps are skipped when there is none, and
// sysDestroyWindow merely returns false without a window.
void destroyGLWindow() {
  // GL objects go while their context is still current.
  if (sysHasContext()) releaseGLResources();
  fontsBuilt = 0;
  if (fullscreen) sysShowCursor(true);
  if (sysHasContext() && !sysReleaseContext())
    sysMessageBox("Release Of DC And RC Failed.", "SHUTDOWN ERROR", SBI_INFO);
  sysDestroyWindow();
  sysRegisterAltTab(false);
}

// True means there is a window to go on with, also when nothing was asked for.
bool recreateWindowIfRequested() {
  if (recreateWindowRequest != 1) return true;
  // Cleared before the attempt, so refused settings are not tried again on the next call.
  recreateWindowRequest = 0;
  const int32_t askedSamples = aaSamples;
  if (recreateWindow()) {
    if (askedSamples > 1 && !multisampleInUse()) {
      // The window went on without multisampling: say so, and keep the
      // count that is really in force.
      std::fprintf(stderr, "nyxarion2: the display refused %d-sample antialiasing; it is off\n", askedSamples);
      aaSamples = 1;
      videoFallbackNotice = VF_AA_REFUSED;
    }
    rememberWorkingVideo();
    return true;
  }
  std::fprintf(stderr, "nyxarion2: the new video settings were refused; going back to the last working ones\n");
  restoreWorkingVideo();
  // Set before the second attempt, so a fullscreen refusal during the restore replaces this
  // notice.
  videoFallbackNotice = VF_RESTORED;
  if (!recreateWindow()) return false;
  rememberWorkingVideo();
  return true;
}

// The fullscreen text lives in a static buffer that the next such call overwrites.
const char* videoFallbackText() {
  static char text[96];
  switch (videoFallbackNotice) {
    case VF_RESTORED: return "The display refused those settings: the last working ones are back";
    case VF_AA_REFUSED: return "The display refused that antialiasing: it is off";
    case VF_FULLSCREEN_REFUSED:
      std::snprintf(text, sizeof text, "The display has no fullscreen mode of %dx%d: the game stays in a window",
                    static_cast<int>(refusedFullscreenSize.width), static_cast<int>(refusedFullscreenSize.height));
      return text;
    default: return nullptr;
  }
}

void resizeGLScene(int width, int height) {
  // Avoids a division by zero in the aspect ratio.
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // At 1024x768 the aspect is about 1.33, and a viewDistance of 4 puts the far plane at 400.
  gluPerspective(kViewAngleY, static_cast<double>(width) / static_cast<double>(height), 1.0, viewDistance * 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void adoptWindowSize(int width, int height) {
  if (width <= 0 || height <= 0 || (width == windowWidth && height == windowHeight)) return;
  windowWidth = width;
  windowHeight = height;
  // The new size is kept even without a context, but the GL calls below need one.
  if (!sysHasContext()) return;
  resizeGLScene(width, height);
  if (fontsBuilt && contextContents.resized) contextContents.resized();
}

void applyContextDefaults() {
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  // GL starts with multisampling enabled; here it is off until drawing code such as drawClouds
  // turns it on around its own polygons.
  glDisable(GL_MULTISAMPLE);
}

void setContextContents(const ContextContents& contents) { contextContents = contents; }

bool initGL() {
  applyContextDefaults();
  glCullFace(GL_BACK);

  glActiveTexture(GL_TEXTURE1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  // Texture state belongs to the active unit, so unit 0 is selected again for the calls that
  // follow.
  glActiveTexture(GL_TEXTURE0);

  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);

  if (vSyncMode != -1) sysSetSwapInterval(vSyncMode);  // a refusal is normal under some servers

  // drawClouds puts this same function back after using its own; blending itself is not enabled
  // here.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);

  // Drops the reason left by an earlier failure. Without a fill callback, initGL succeeds.
  initFailureDetail.clear();
  return !contextContents.fill || contextContents.fill(initFailureDetail);
}

// Looks past partial matches: "GL_ARB_multi" is found inside "GL_ARB_multisample" but is rejected
// because an "s" follows it, and the search resumes one character on.
bool hasExtensionWord(const char* list, const char* name) {
  if (!list || !name || !*name) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
    const bool startsWord = at == list || at[-1] == ' ';
    const bool endsWord = at[length] == '\0' || at[length] == ' ';
    if (startsWord && endsWord) return true;
  }
  return false;
}

bool hasMultisampleExtension() {
  if (!sysHasContext()) return false;
  const char* const extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return hasExtensionWord(extensions, "GL_ARB_multisample");
}

// A failed probe leaves the previous choice standing, but a missing extension clears
// multisampleFound.
bool chooseMultisampleFormat(int samples) {
  if (!hasMultisampleExtension()) {
    multisampleFound = 0;
    return false;
  }
  if (!sysProbeMultisample(samples)) return false;
  multisampleFound = 1;
  multisampleFormat = samples;
  return true;
}

// Each success overwrites multisampleFormat: if 2 and 4 work and the rest fail, it ends at 4. The
// result tells whether 16 samples work.
bool probeMultisampleFormats() {
  std::memset(aaSupport, 0, sizeof aaSupport);
  aaSupport[0] = aaSupport[1] = 1;
  aaSupport[2] = chooseMultisampleFormat(2);
  aaSupport[4] = chooseMultisampleFormat(4);
  aaSupport[6] = chooseMultisampleFormat(6);
  aaSupport[8] = chooseMultisampleFormat(8);
  // Six samples are not offered when eight work.
  if (aaSupport[8]) aaSupport[6] = 0;
  aaSupport[16] = chooseMultisampleFormat(16);
  aaSupportProbed = 1;
  return aaSupport[16] != 0;
}

const uint8_t* multisampleSupport() {
  if (!aaSupportProbed) probeMultisampleFormats();
  return aaSupport;
}

void windowProc(const SysEvent& event) {
  switch (event.type) {
    case SE_ACTIVATE: windowActive = event.minimised ? 0 : 1; break;
    case SE_CLOSE: sysPostQuit(0); break;
    case SE_RESIZE: adoptWindowSize(event.x, event.y); break;
    case SE_KEY_DOWN: handleKeyMessage(event.key, true); break;
    case SE_KEY_UP: handleKeyMessage(event.key, false); break;
    case SE_MOUSE_MOVE: handleMouseMove(event.x, event.y); break;
    case SE_BUTTON_DOWN:
      // The position is passed on first, so the button is handled at the point of the click.
      handleMouseMove(event.x, event.y);
      handleMouseButton(event.button, true);
      break;
    case SE_BUTTON_UP:
      handleMouseMove(event.x, event.y);
      handleMouseButton(event.button, false);
      break;
    default: break;
  }
}
