/*
 * Supplies the fade, input and text helpers that the menu screens share, working on one set of
 * globals for timer, phase, alpha and cursor. A screen fades in until the timer passes
 * kFadeInLength, stays active with the timer parked there, and fades out counting on from that
 * point. The fade must be stepped before the alpha is updated, since the alpha follows the new
 * timer and phase.
 */
#include "frontend/menu.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/stage_clear.h"
#include "platform/input.h"
#include "render/fonts.h"
#include "render/layout.h"

float screenDelta = 1.0f;
// The program opens on the title screen's press-fire stage.
float screenTimer = -1.0f;
int32_t screenPhase = SP_PRESS_FIRE;
int32_t nextGameState = 0;
int32_t menuCursor = 1;
int32_t screenAlpha = 0;
float panelFade = 0.0f;

const char* const kCursorMarker = "=>";

namespace {

// At a timer of 20 the fade-in reaches 1 - 0.035 * 20 = 0.3, which is kActivePanelFade, and text
// alpha reaches full. Ten units of fade-out bring both to 0.
constexpr float kPanelFadePerUnit = 0.035f;
constexpr float kActivePanelFade = 0.3f;
constexpr float kFadeOutPanelPerUnit = 0.03f;
constexpr float kFadeInAlphaPerUnit = 0.05f;
constexpr float kFadeOutAlphaPerUnit = 0.1f;

struct ActionSources {
  int fixedKey;  // -1: the action has no fixed key
  KeyAction bound;
};

// Indexed by MenuAction.
constexpr ActionSources kActionSources[] = {
    {VK_UP, KA_UP},         {VK_DOWN, KA_DOWN},     {VK_LEFT, KA_LEFT}, {VK_RIGHT, KA_RIGHT},
    {VK_RETURN, KA_FIRE1},  {VK_ESCAPE, KA_FIRE2},  {-1, KA_FIRE3},
};

bool padFlag(const ControlState& controls, MenuAction action) {
  switch (action) {
    case MA_UP: return controls.up;
    case MA_DOWN: return controls.down;
    case MA_LEFT: return controls.left;
    case MA_RIGHT: return controls.right;
    case MA_SELECT: return controls.fire1;
    case MA_BACK: return controls.fire2;
    case MA_MORE_INFO: return controls.fire3;
  }
  return false;
}

}  // namespace

ScreenView captureScreenView() { return {screenTimer, panelFade, screenAlpha, menuCursor, screenPhase}; }

// Returns true only on the frame that turns active. Resetting the timer to kFadeInLength drops the
// overshoot, so the fade-out formulas start from zero elapsed time.
bool stepFade(float& timer) {
  const bool faded = timer > kFadeInLength && screenPhase == SP_FADE_IN;
  if (faded) {
    screenPhase = SP_ACTIVE;
    timer = kFadeInLength;
  }
  panelFade = 1.0f - kPanelFadePerUnit * timer;
  if (screenPhase == SP_FADE_IN) {
    timer += screenDelta;
  } else if (screenPhase == SP_FADE_OUT) {
    timer += screenDelta;
    panelFade = std::min(kActivePanelFade - kFadeOutPanelPerUnit * (timer - kFadeInLength), 1.0f);
  }
  return faded;
}

// Halfway in, a timer of 10 gives 127. Other phases keep the last alpha; the clamp absorbs timers
// beyond either end.
void updateAlpha(float timer) {
  if (screenPhase == SP_FADE_IN)
    screenAlpha = static_cast<int32_t>(timer * 255.0f * kFadeInAlphaPerUnit);
  else if (screenPhase == SP_FADE_OUT)
    screenAlpha = static_cast<int32_t>((1.0f - (timer - kFadeInLength) * kFadeOutAlphaPerUnit) * 255.0f);
  screenAlpha = std::clamp(screenAlpha, 0, 255);
}

void stepScreenFade() {
  // Keys still held from play would otherwise close a screen that ends a run as soon as it takes
  // input.
  if (stepFade(screenTimer) && closesRun(gameState)) ignoreHeldInput();
}

void updateScreenAlpha() { updateAlpha(screenTimer); }

bool closesRun(int32_t state) {
  if (state == GS_CREDITS) return demoEnded != 0;
  if (state == GS_WORLD_LEADERBOARD) return nextGameState == GS_GAME_OVER;
  return state == GS_STAGE_CLEAR || state == GS_GAME_OVER;
}

bool screenFadeOutDone(float limit) { return screenPhase == SP_FADE_OUT && screenTimer > limit; }

// Resets everything the next screen's fade-in relies on. The zero timer is also what the world
// leaderboard takes as its entry.
void handOverScreen(int32_t state, int32_t cursor) {
  gameState = state;
  screenTimer = 0.0f;
  screenPhase = SP_FADE_IN;
  menuCursor = cursor;
}

// gameState stays unchanged until the screen sees its fade-out done and hands over.
void leaveScreen(int32_t state) {
  nextGameState = state;
  screenPhase = SP_FADE_OUT;
}

// Clears both the fixed and the bound key, as either can raise the action. Pad flags are not
// cleared.
void clearMenuActionKeys(MenuAction action) {
  const ActionSources& sources = kActionSources[action];
  if (sources.fixedKey >= 0) keyDown[sources.fixedKey] = 0;
  keyDown[keyBindings[sources.bound]] = 0;
}

bool menuActionActive(MenuAction action, int records) {
  const ActionSources& sources = kActionSources[action];
  bool active = sources.fixedKey >= 0 && keyDown[sources.fixedKey];
  if (keyDown[keyBindings[sources.bound]]) active = true;
  // At most three control records are looked at, whatever the caller passes.
  for (int r = 0; r < records && r < 3; ++r)
    if (padFlag(playerControls[r], action)) active = true;
  return active;
}

bool menuActionFired(MenuAction action, int records) {
  const bool fired = menuActionActive(action, records);
  if (fired) clearMenuActionKeys(action);
  return fired;
}

// Rows count from 1 and wrap: with 5 rows, up from 1 gives 5. Up and down together return the
// cursor to its row but still report a move.
bool moveMenuCursor(int rows) {
  bool moved = false;
  if (menuActionFired(MA_UP)) {
    menuCursor = menuCursor <= 1 ? rows : menuCursor - 1;
    requestSound(SND_MENU_BLIP2);
    moved = true;
  }
  if (menuActionFired(MA_DOWN)) {
    menuCursor = menuCursor >= rows ? 1 : menuCursor + 1;
    requestSound(SND_MENU_BLIP2);
    moved = true;
  }
  return moved;
}

bool closeOnSelectOrBack() {
  // Both are read so that both sets of key bytes are cleared.
  const bool select = menuActionFired(MA_SELECT);
  const bool back = menuActionFired(MA_BACK);
  if (!select && !back) return false;
  // nextGameState is left alone, so the caller must have set where the screen leads.
  screenPhase = SP_FADE_OUT;
  requestSound(SND_MENU_BLIP);
  return true;
}

void drawScreenPanel(const PanelShape& shape, const ScreenView& view) {
  drawGrowingPanel(shape, view.timer, view.panel);
}

void setTextColour(TextColour colour, int32_t alpha) {
  // Without the clamp an alpha of 256 would wrap to 0 in the byte.
  glColor4ub(colour.r, colour.g, colour.b, static_cast<GLubyte>(std::clamp(alpha, 0, 255)));
}

void printMenuLine(const Font& font, float u, float v, const char* text) {
  // Passing the text as an argument prints a percent sign in it, as a player name may hold,
  // literally.
  printText(font, toScreenX(u), toScreenY(v), "%s", text);
}

void printMenuCentred(const Font& font, float v, const char* text) {
  printText(font, kCentred, toScreenY(v), "%s", text);
}
