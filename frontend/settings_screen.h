// The settings screen: eighteen rows of video, detail and sound settings.
//
// The nine video settings that need a new window are edited on a pending copy
// and take effect through "Apply Video Changes", which asks the main loop to
// re-create the window; the others change the live setting at once. Leaving
// without applying drops the pending values.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "frontend/menu.h"
#include "platform/window.h"

// The pending copy of the settings that take effect with a new window.
extern VideoSettings pendingVideo;

// The two volumes, which the audio thread reads; set by the start-up.
extern std::atomic<int32_t>* soundVolumePtr;
extern std::atomic<int32_t>* musicVolumePtr;

enum ConfigRow {
  CR_RESOLUTION = 1, CR_VSYNC, CR_FULLSCREEN, CR_FRAME_RATE, CR_TEXTURE_DETAIL, CR_COMPRESSION,
  CR_ANTIALIASING, CR_ANISOTROPY, CR_VIEW_DISTANCE, CR_CLOUDS, CR_PARTICLES, CR_MODELS, CR_SHADERS,
  CR_SOUND_VOLUME, CR_MUSIC_VOLUME, CR_SETUP_CONTROLS, CR_APPLY, CR_BACK,
};
constexpr int32_t kConfigRows = 18;
// The row the settings screen opens on when it comes back from the controls screen.
constexpr int32_t kConfigControlsRow = CR_SETUP_CONTROLS;

// The pending copy taken afresh from the live settings.
void loadPendingVideo();
// A video row whose pending value differs from the live one (false for other rows).
bool configRowPending(int32_t row);
bool pendingVideoDiffers();
// Steps a value row (1..15) forward (+1, Right) or back (-1, Left).
void stepConfigRow(int32_t row, int direction);
// The text a row shows for its current value; empty for a value outside its list.
std::string configRowText(int32_t row);
// "Apply Video Changes": when something is pending, the live settings take it
// and the window is re-created after this frame; true when that was asked for.
bool applyVideoChanges();

// The value cycles of the rows with rules of their own.
// The next sample count the display offers (support[n] set), wrapping through 1.
int32_t nextAaSamples(int32_t samples, int direction, const uint8_t support[17]);
// Doubling up to the driver's largest value, then Off; nothing without filtering.
int32_t nextAnisotropy(int32_t value, int direction, int32_t maximum);

struct ConfigView {
  ScreenView screen;
};

// The decisions of one frame (fade, input, hand-over).
ConfigView stepConfigScreen();
void drawConfigScreen(const ConfigView& view);
// Both, in the draw pass for GS_CONFIG.
void runConfigScreen();
// The settings screen is up and stays: it says what the display refused of
// the video settings in a line of its own until it is left.
bool configScreenShowsVideoFallback();
