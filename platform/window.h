// The game window, its GL context, display modes and multisample formats.
#pragma once
#include <cstdint>
#include <string>

struct Resolution {
  int32_t width;
  int32_t height;
};
constexpr int kResolutionCount = 20;
extern const Resolution resolutions[kResolutionCount];

extern int32_t resolutionIndex;
extern int32_t windowWidth, windowHeight;
extern uint8_t fullscreen;
extern int32_t windowed;  // the player's choice of windowed mode
extern int32_t vSyncMode;  // 1 interval 1, 0 interval 0, -1 the driver's default
extern int32_t aaSamples;
extern int32_t viewDistance;  // far plane = viewDistance x 100
// The perspective's vertical field of view (degrees); the width follows the
// window's shape, so a wider window shows more of the world at the sides.
constexpr double kViewAngleY = 45.0;
extern uint8_t shadersEnabled;
// The texture settings, which the textures read; they stand or fall with the window.
extern int32_t textureDetail;  // 1 Low .. 4 VeryHigh
extern int32_t anisotropy;
extern int32_t enableS3TC;

// The video settings a player chooses that take effect with a new window, as
// one value: the settings screen edits a pending copy of them, and a window
// the display refuses brings back those of the last one that worked. The
// window's size and its fullscreen switch follow from the resolution and
// `windowed` when it is made again.
struct VideoSettings {
  int32_t vSyncMode;        // 1 on, 0 off, -1 the driver's default
  int32_t windowed;         // 0 fullscreen, 1 windowed
  int32_t resolutionIndex;  // 0..19
  int32_t aaSamples;        // 1, 2, 4, 6, 8 or 16
  int32_t anisotropy;
  int32_t textureDetail;    // 1..4
  int32_t viewDistance;     // 2..5
  uint8_t enableS3TC;
  uint8_t shadersEnabled;
};
VideoSettings videoSettingsInForce();
void putVideoSettingsInForce(const VideoSettings& settings);

extern int32_t recreateWindowRequest;
extern uint8_t windowActive;  // 0 while minimised

extern uint8_t aaSupport[17];  // 1 where that sample count is available
extern uint8_t aaSupportProbed;  // 1 once aaSupport holds the display's answers
extern uint8_t multisampleFound;
extern int32_t multisampleFormat;
extern uint8_t fontsBuilt;

// What the last re-create had to take back, for the settings screen to say.
enum VideoFallback {
  VF_NONE = 0,
  VF_RESTORED = 1,     // the new window failed: the last working settings are back
  VF_AA_REFUSED = 2,   // the multisample count was refused: the window has none
  VF_FULLSCREEN_REFUSED = 3,  // the display has no fullscreen mode of that size: the window is windowed
};
extern int32_t videoFallbackNotice;
// What the notice tells the player; null for none.
const char* videoFallbackText();

bool createGLWindow();
void destroyGLWindow();
// Re-creates the window with the current settings when asked to. A window
// the display refuses brings back the settings of the last one that worked,
// so those, not the refused ones, stay in force and are saved; false only
// when even they fail.
bool recreateWindowIfRequested();
void resizeGLScene(int width, int height);
// The size the window's drawing area really has (a window manager may keep a
// window smaller than the resolution asked for) becomes the window size that
// the layout, the viewport and the projection use.
void adoptWindowSize(int width, int height);
// What fills a new GL context and empties it before the window goes, set by
// the top at start-up; each may be null.
struct ContextContents {
  bool (*fill)(std::string& failure) = nullptr;  // false: the window fails, with the reason when known
  void (*empty)() = nullptr;
  void (*splash)() = nullptr;     // shown while the window is made again with multisampling
  void (*recreated)() = nullptr;  // after the window was made again with new settings
  void (*resized)() = nullptr;    // after the window of a filled context changed size
};
void setContextContents(const ContextContents& contents);
// The state every context starts from (also the splash screen's).
void applyContextDefaults();
// The context's base state, then the contents' fill.
bool initGL();
bool hasMultisampleExtension();
bool chooseMultisampleFormat(int samples);
bool probeMultisampleFormats();
// aaSupport, probed the first time it is asked for: each probe makes a window
// and a context of its own, which costs the start-up most of half a second on
// a software renderer, and only the settings screen's antialiasing row needs it.
const uint8_t* multisampleSupport();
// True when `name` occurs in the space-separated `list` as a whole word.
bool hasExtensionWord(const char* list, const char* name);

// The window procedure: what the window does with one of its messages.
void windowProc(const struct SysEvent& event);
