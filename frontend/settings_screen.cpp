/*
 * Runs the config screen: a list of value rows followed by three action rows. Most video rows edit
 * pendingVideo, a copy that takes effect only through "Apply Video Changes"; frame rate, clouds,
 * particles, models and the volumes change the live values at once. Each frame steps the fade,
 * refreshes the copy from the live settings when needed, takes the view and then reads input.
 * Drawing builds each row's text from the current values and colours the rows whose copy differs.
 * Leaving for the title or the controls screen saves the settings.
 */
#include "frontend/settings_screen.h"

#include <cmath>
#include <cstdio>

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/saves.h"
#include "frontend/settings_table.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/clouds.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "world/explosions.h"

// These values only hold until the first fade-in, when loadPendingVideo replaces them with the
// settings in force.
VideoSettings pendingVideo = {-1, 0, 2, 1, 1, 4, 4, 1, 1};
// While a volume pointer is null its row has no text, so it is not drawn, and stepping it does
// nothing.
std::atomic<int32_t>* soundVolumePtr = nullptr;
std::atomic<int32_t>* musicVolumePtr = nullptr;

namespace {

constexpr PanelShape kConfigPanel = {0.0f, 0.075f, 0.076f, 0.8f};
constexpr float kTitleV = 0.8f;
constexpr float kHintV = 0.05f;
// What the display refused of the settings, between the panel and the hint;
// in the small font, which holds the longest of these lines inside any window.
constexpr float kNoticeV = 0.1f;
// The line lies on the moving scenery, below the panel: a dark band behind it
// keeps its yellow above 4.5:1 even against white, and a margin of 0.3 of the
// font's size around its ink keeps the band clear of the hint below.
constexpr float kNoticeBandOpacity = 0.75f;
constexpr float kNoticeBandMargin = 0.3f;
constexpr float kRowsU = -0.15f;
constexpr float kMarkerU = -0.19f;
constexpr int32_t kTitleConfigRow = 5;  // "Config" on the title's menu
// Rows from CR_RESOLUTION to this one hold values; left and right act on them, and they use the
// small font.
constexpr int32_t kLastValueRow = CR_MUSIC_VOLUME;
constexpr TextColour kInertColour = {128, 128, 128};
constexpr TextColour kPendingColour = {255, 255, 0};

// Rows count from 1, so entry 0 is filler; the first row stands at 0.725.
constexpr float kRowV[kConfigRows + 1] = {0.0f,   0.725f, 0.7f,  0.675f, 0.625f, 0.6f,   0.575f,
                                          0.55f,  0.525f, 0.5f,  0.475f, 0.45f,  0.425f, 0.4f,
                                          0.375f, 0.35f,  0.275f, 0.225f, 0.175f};

// Indexed by the resolution index, so the order of the entries matters.
const char* const kResolutionTexts[kResolutionCount] = {
    "Resolution: 640x480",          "Resolution: 800x600",          "Resolution: 1024x768",
    "Resolution: 1152x864",         "Resolution: 1280x960",         "Resolution: 1280x1024",
    "Resolution: 1600x1200",        "Resolution: 1024x600 (16:9)",  "Resolution: 1280x720 (16:9)",
    "Resolution: 1280x768 (16:10)", "Resolution: 1280x800 (16:10)", "Resolution: 1360x768 (16:9)",
    "Resolution: 1366x768 (16:9)",  "Resolution: 1440x900 (16:10)", "Resolution: 1600x900 (16:9)",
    "Resolution: 1680x1050 (16:10)", "Resolution: 1920x1080 (16:9)", "Resolution: 1920x1200 (16:10)",
    "Resolution: 2048x1152 (16:9)", "Resolution: 2560x1600 (16:10)",
};

// Gives -1 for a value that is not in the list; the callers must test for it before indexing.
template <typename T, size_t N>
int choiceIndex(const SettingChoice<T> (&choices)[N], T value) {
  for (size_t i = 0; i < N; ++i)
    if (choices[i].value == value) return static_cast<int>(i);
  return -1;
}

// The neighbour in the list, wrapping; a value outside the list goes to the first.
template <typename T, size_t N>
T cycleChoice(const SettingChoice<T> (&choices)[N], T value, int direction) {
  const int at = choiceIndex(choices, value);
  if (at < 0) return choices[0].value;
  const int n = static_cast<int>(N);
  // Adding n keeps the remainder from going negative: in a list of 4, down from 0 gives (0 - 1 +
  // 4) % 4 = 3.
  return choices[(at + direction + n) % n].value;
}

// A value outside the list gives an empty text, and drawConfigScreen skips such a row.
template <typename T, size_t N>
std::string choiceText(const SettingChoice<T> (&choices)[N], T value) {
  const int at = choiceIndex(choices, value);
  return at < 0 ? std::string() : std::string(choices[at].label);
}

// Both ends belong to the range. From 0 to 4, up from 4 gives (4 + 1 + 5) % 5 = 0. A value outside
// it goes to low, whatever the direction.
int32_t cycleRange(int32_t value, int32_t low, int32_t high, int direction) {
  if (value < low || value > high) return low;
  const int32_t n = high - low + 1;
  return low + (value - low + direction + n) % n;
}

int32_t toggled(int32_t value) { return value ? 0 : 1; }

// A volume out of range gives an empty text, so its row vanishes. The number is padded to two
// places: 7 prints as " 7".
std::string volumeText(const char* head, int32_t volume) {
  if (volume == 0) return std::string(head) + "Off";
  if (volume < 1 || volume > kMaxVolume) return std::string();
  char text[40];
  std::snprintf(text, sizeof text, "%s%2i", head, static_cast<int>(volume));
  return text;
}

// The volume wraps, so one step up from the maximum is "Off". Only the sound row asks for the
// blip, and a step to 0 stays silent.
void stepVolume(std::atomic<int32_t>* volume, int direction, bool heard) {
  if (!volume) return;
  const int32_t next = cycleRange(volume->load(), 0, kMaxVolume, direction);
  volume->store(next);
  // The effect plays at the new volume, so the player hears the step.
  if (heard && next > 0) requestSound(SND_MENU_BLIP);
}

bool isValueRow(int32_t row) { return row >= CR_RESOLUTION && row <= kLastValueRow; }

// Set once "Apply Video Changes" has asked for a new window: the frame after,
// the pending copy is taken from what the new window really has in force.
bool awaitingNewWindow = false;

// Both actions are cleared because either may have led here: Back itself, or Select on the "Back"
// row.
void backToTitle() {
  clearMenuActionKeys(MA_SELECT);
  clearMenuActionKeys(MA_BACK);
  requestSound(SND_MENU_BLIP);
  saveSettingsNow();
  leaveScreen(GS_TITLE);
}

// Right and Select share one handler on the value rows and "Setup Controls";
// "Apply Video Changes" takes Select alone, and "Back" is the back action's.
void readRightOrSelect() {
  const bool right = menuActionActive(MA_RIGHT);
  const bool select = menuActionActive(MA_SELECT);
  // "Back" returns before anything is cleared; readConfigInput handles Select on that row.
  if ((!right && !select) || menuCursor == CR_BACK) return;
  clearMenuActionKeys(MA_SELECT);
  if (isValueRow(menuCursor)) {
    stepConfigRow(menuCursor, +1);
  } else if (menuCursor == CR_SETUP_CONTROLS) {
    requestSound(SND_MENU_BLIP);
    saveSettingsNow();
    leaveScreen(GS_SETUP_CONTROLS);
  } else if (menuCursor == CR_APPLY && !right) {
    // The old notice goes before the request, so a line shown afterwards belongs to the new
    // attempt. If nothing differs, no window is asked for and awaitingNewWindow stays false.
    requestSound(SND_MENU_BLIP);
    videoFallbackNotice = VF_NONE;
    awaitingNewWindow = applyVideoChanges();
  }
  // Also reached when right was pressed on "Apply Video Changes", where it has no effect.
  clearMenuActionKeys(MA_RIGHT);
}

// The cursor moves first, so the other keys of the frame act on the new row. Left is read before
// right; with both pressed, a value steps down and then up again.
void readConfigInput() {
  moveMenuCursor(kConfigRows);
  if (menuActionFired(MA_LEFT) && isValueRow(menuCursor)) stepConfigRow(menuCursor, -1);
  const bool selectOnBack = menuCursor == CR_BACK && menuActionActive(MA_SELECT);
  readRightOrSelect();
  if (menuActionFired(MA_BACK) || selectOnBack) backToTitle();
}

// The notice belongs to this visit and is dropped with it. The title gets its cursor back on
// "Config", the controls screen starts on row 1.
void handOverConfig() {
  videoFallbackNotice = VF_NONE;
  handOverScreen(nextGameState, nextGameState == GS_TITLE ? kTitleConfigRow : 1);
}

// The refusal's line, centred as printMenuCentred places it, on its band;
// both fade with the screen.
void printNotice(const char* notice, int32_t alpha) {
  const TextBox ink = lineInkBox(smallFont, centredLineX(smallFont, notice), toScreenY(kNoticeV), notice);
  // At alpha 128 the band's opacity is 0.75 * 128 / 255, about 0.38.
  drawTextBand(ink, std::ceil(kNoticeBandMargin * smallFont.height), kNoticeBandOpacity * alpha / 255.0f);
  setTextColour(kPendingColour, alpha);
  printMenuCentred(smallFont, kNoticeV, notice);
}

// "Apply Video Changes" is grey until something differs, then yellow like the rows that differ.
// While the screen fades, no row shows as pending.
TextColour rowColour(int32_t row, int32_t phase) {
  if (row == CR_APPLY) return phase == SP_ACTIVE && pendingVideoDiffers() ? kPendingColour : kInertColour;
  if (phase == SP_ACTIVE && configRowPending(row)) return kPendingColour;
  return kItemColour;
}

// Indexed by row minus CR_SETUP_CONTROLS, so the order must follow those three rows.
const char* const kActionTexts[] = {"Setup Controls", "Apply Video Changes", "Back"};

}  // namespace

void loadPendingVideo() { pendingVideo = videoSettingsInForce(); }

// Compares the copy with the live setting. Rows that take effect at once have no copy and fall to
// the default, so they are never pending.
bool configRowPending(int32_t row) {
  const VideoSettings& p = pendingVideo;
  switch (row) {
    case CR_RESOLUTION: return p.resolutionIndex != resolutionIndex;
    case CR_VSYNC: return p.vSyncMode != vSyncMode;
    case CR_FULLSCREEN: return p.windowed != windowed;
    case CR_TEXTURE_DETAIL: return p.textureDetail != textureDetail;
    case CR_COMPRESSION: return p.enableS3TC != enableS3TC;
    case CR_ANTIALIASING: return p.aaSamples != aaSamples;
    case CR_ANISOTROPY: return p.anisotropy != anisotropy;
    case CR_VIEW_DISTANCE: return p.viewDistance != viewDistance;
    case CR_SHADERS: return p.shadersEnabled != shadersEnabled;
    default: return false;
  }
}

bool pendingVideoDiffers() {
  for (int32_t row = CR_RESOLUTION; row <= kLastValueRow; ++row)
    if (configRowPending(row)) return true;
  return false;
}

// Steps to the next count that is both listed and supported; this relies on kAaChoices rising. If
// 1, 2 and 4 are the ones on offer, up from 2 gives 4, up from 4 wraps to 1, and down from 1 wraps
// to 4. The listed values index support, so none may exceed 16.
int32_t nextAaSamples(int32_t samples, int direction, const uint8_t support[17]) {
  const int n = static_cast<int>(sizeof kAaChoices / sizeof kAaChoices[0]);
  if (direction > 0) {
    for (int i = 0; i < n; ++i)
      if (kAaChoices[i].value > samples && support[kAaChoices[i].value]) return kAaChoices[i].value;
    return 1;
  }
  for (int i = n - 1; i >= 0; --i)
    if (kAaChoices[i].value < samples && support[kAaChoices[i].value]) return kAaChoices[i].value;
  // Below the smallest: round to the largest count offered.
  for (int i = n - 1; i >= 0; --i)
    if (support[kAaChoices[i].value]) return kAaChoices[i].value;
  return 1;
}

// Doubles or halves, wrapping at the ends: with a maximum of 16, up runs 1, 2, 4, 8, 16, 1, and
// down from 1 gives 16. A value below 1 counts as 1, and a maximum below 1 leaves the value
// unchanged.
int32_t nextAnisotropy(int32_t value, int direction, int32_t maximum) {
  if (maximum < 1) return value;
  const int32_t current = value < 1 ? 1 : value;
  if (direction > 0) return current < maximum ? current * 2 : 1;
  return current > 1 ? current / 2 : maximum;
}

// Cases that write through p change only the pending copy; the others write the live setting. Rows
// that toggle ignore the direction. Action rows fall to the default and do nothing.
void stepConfigRow(int32_t row, int direction) {
  VideoSettings& p = pendingVideo;
  switch (row) {
    case CR_RESOLUTION: p.resolutionIndex = cycleRange(p.resolutionIndex, 0, kResolutionCount - 1, direction); break;
    case CR_VSYNC: p.vSyncMode = cycleChoice(kVSyncChoices, p.vSyncMode, direction); break;
    case CR_FULLSCREEN: p.windowed = toggled(p.windowed); break;
    case CR_FRAME_RATE: frameRate = cycleChoice(kFrameRateChoices, frameRate, direction); break;
    case CR_TEXTURE_DETAIL: p.textureDetail = cycleChoice(kDetailChoices, p.textureDetail, direction); break;
    case CR_COMPRESSION: p.enableS3TC = static_cast<uint8_t>(toggled(p.enableS3TC)); break;
    case CR_ANTIALIASING: p.aaSamples = nextAaSamples(p.aaSamples, direction, multisampleSupport()); break;
    case CR_ANISOTROPY: p.anisotropy = nextAnisotropy(p.anisotropy, direction, maxAnisotropy); break;
    case CR_VIEW_DISTANCE: p.viewDistance = cycleChoice(kViewChoices, p.viewDistance, direction); break;
    case CR_CLOUDS: clouds = cycleChoice(kCloudChoices, clouds, direction); break;
    case CR_PARTICLES: particles = cycleChoice(kParticleChoices, particles, direction); break;
    case CR_MODELS: models = toggled(models); break;
    case CR_SHADERS: p.shadersEnabled = static_cast<uint8_t>(toggled(p.shadersEnabled)); break;
    case CR_SOUND_VOLUME: stepVolume(soundVolumePtr, direction, true); break;
    case CR_MUSIC_VOLUME: stepVolume(musicVolumePtr, direction, false); break;
    default: break;
  }
}

// An empty string means the row has nothing valid to show. Video rows show the pending copy, not
// the setting in force, so the player sees what would be applied.
std::string configRowText(int32_t row) {
  const VideoSettings& p = pendingVideo;
  switch (row) {
    case CR_RESOLUTION:
      return p.resolutionIndex >= 0 && p.resolutionIndex < kResolutionCount ? kResolutionTexts[p.resolutionIndex]
                                                                              : "";
    case CR_VSYNC: return choiceText(kVSyncChoices, p.vSyncMode);
    case CR_FULLSCREEN:
      if (p.windowed != 0 && p.windowed != 1) return "";
      // The row speaks of fullscreen but the field stores windowed, so the value is turned round:
      // windowed 0 looks up choice 1.
      return choiceText(kFullscreenChoices, static_cast<uint8_t>(p.windowed == 0));
    case CR_FRAME_RATE: return choiceText(kFrameRateChoices, frameRate);
    case CR_TEXTURE_DETAIL: return choiceText(kDetailChoices, p.textureDetail);
    case CR_COMPRESSION: return choiceText(kCompressionChoices, p.enableS3TC ? 1 : 0);
    case CR_ANTIALIASING: return choiceText(kAaChoices, p.aaSamples);
    // Values of 1 and below share the label of 1, matching how nextAnisotropy treats them.
    case CR_ANISOTROPY: return choiceText(kAnisotropyChoices, p.anisotropy <= 1 ? 1 : p.anisotropy);
    case CR_VIEW_DISTANCE: return choiceText(kViewChoices, p.viewDistance);
    case CR_CLOUDS: return choiceText(kCloudChoices, clouds);
    case CR_PARTICLES: return choiceText(kParticleChoices, particles);
    case CR_MODELS: return choiceText(kModelChoices, models);
    case CR_SHADERS: return choiceText(kShaderChoices, static_cast<uint8_t>(p.shadersEnabled ? 1 : 0));
    case CR_SOUND_VOLUME: return soundVolumePtr ? volumeText("Sound Volume: ", soundVolumePtr->load()) : "";
    case CR_MUSIC_VOLUME: return musicVolumePtr ? volumeText("Music Volume: ", musicVolumePtr->load()) : "";
    case CR_SETUP_CONTROLS:
    case CR_APPLY:
    case CR_BACK: return kActionTexts[row - CR_SETUP_CONTROLS];
    default: return "";
  }
}

// Returns whether a new window was requested; with nothing pending, the window is left alone.
bool applyVideoChanges() {
  if (!pendingVideoDiffers()) return false;
  // The settings go in force before the request is raised, so the request never stands with the
  // old ones still in force.
  putVideoSettingsInForce(pendingVideo);
  recreateWindowRequest = 1;
  return true;
}

ConfigView stepConfigScreen() {
  stepScreenFade();
  updateScreenAlpha();
  // Each visit starts from the live settings; the new window may have had to
  // take some of the applied ones back.
  if (screenPhase == SP_FADE_IN || (awaitingNewWindow && recreateWindowRequest == 0)) {
    loadPendingVideo();
    awaitingNewWindow = false;
  }
  // Holds only the cursor, phase and alpha from before the input. The row texts are read while
  // drawing, so a changed value shows in the same frame and a cursor move one frame later.
  const ConfigView view = {captureScreenView()};
  if (screenPhase == SP_ACTIVE) readConfigInput();
  if (screenFadeOutDone()) handOverConfig();
  return view;
}

void drawConfigScreen(const ConfigView& view) {
  const int32_t phase = view.screen.phase;
  // Once the screen is active it is drawn at full alpha, whatever the view holds.
  const int32_t alpha = phase == SP_ACTIVE ? 255 : view.screen.alpha;
  beginScreen();
  drawScreenPanel(kConfigPanel, view.screen);
  beginScreenTexts();
  setTextColour(kHeadingColour, alpha);
  printMenuCentred(normalFont, kTitleV, "Config");
  setTextColour(kItemColour, alpha);
  printMenuCentred(normalFont, kHintV, "< or > to change settings");
  for (int32_t row = 1; row <= kConfigRows; ++row) {
    const std::string text = configRowText(row);
    // A skipped row leaves its gap, since every position comes from kRowV and not from the rows
    // before it.
    if (text.empty()) continue;
    const Font& font = isValueRow(row) ? smallFont : normalFont;
    setTextColour(rowColour(row, phase), alpha);
    printMenuLine(font, kRowsU, kRowV[row], text.c_str());
  }
  const int32_t cursor = view.screen.cursor;
  // Guards the index into kRowV. The marker uses the font of its row so that the two line up.
  if (cursor >= 1 && cursor <= kConfigRows) {
    setTextColour(kItemColour, alpha);
    printMenuLine(isValueRow(cursor) ? smallFont : normalFont, kMarkerU, kRowV[cursor], kCursorMarker);
  }
  // A null text means there is nothing to report, and the band is then not drawn either.
  if (const char* notice = videoFallbackText()) printNotice(notice, alpha);
  endScreenTexts();
  endScreen();
}

void runConfigScreen() { drawConfigScreen(stepConfigScreen()); }

// The fade-out does not count, as handOverConfig drops the notice at its end.
bool configScreenShowsVideoFallback() { return gameState == GS_CONFIG && screenPhase != SP_FADE_OUT; }
