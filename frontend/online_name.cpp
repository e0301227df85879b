/*
 * Runs the screen where the player spells a name on a grid of letters or takes over typed text.
 * The name lives as letter codes plus a length. Each frame first steps the fade, input and
 * hand-over, then draws only if the step has not moved on to another state. Back and Done leave by
 * the same route, which saves the settings and starts the fade-out.
 */
#include "frontend/online_name.h"

#include <cstring>

#include <epoxy/gl.h>

#include <string>

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/high_scores.h"
#include "frontend/menu.h"
#include "frontend/saves.h"
#include "frontend/transition.h"
#include "platform/input.h"
#include "render/fonts.h"
#include "render/layout.h"

// Slots past onlineNameLength hold 0: Backspace clears the slot it frees, and typed text zeroes
// the rest.
int32_t onlineName[12] = {};
int32_t onlineNameLength = 0;

namespace {
constexpr int32_t kGridColumns = 9;
constexpr int32_t kLastGridRowStart = 55;  // r, the first letter of the seventh row
constexpr PanelShape kNamePanel = {0.0f, 0.08f, 0.07f, 0.8f};

void drawNameScreen(const ScreenView& view) {
  drawScreenPanel(kNamePanel, view);
  beginScreenTexts();
  setTextColour(kHeadingColour, view.alpha);
  printMenuCentred(normalFont, 0.775f, "Enter Your Name");
  printMenuCentred(smallFont, 0.65f, "(Press 'T' to type a name)");
  std::string name;
  for (int32_t i = 0; i < onlineNameLength && i < kOnlineNameMax; ++i) name += letterCodeDisplayChar(onlineName[i]);
  setTextColour(kPromptColour, view.alpha);
  glPushMatrix();
  glScalef(1.2f, 1.2f, 1.0f);
  printMenuLine(normalFont, -0.15f, 0.7f, name.c_str());
  glPopMatrix();
  for (int32_t code = 1; code <= kLetterCodeCount; ++code) {
    const int32_t cell = code - 1;
    // The cell counts from 0, so code 11 is cell 10: column 1, row 1, at u -0.135 and v 0.55.
    const float u = -0.175f + 0.04f * static_cast<float>(cell % kGridColumns);
    const float v = 0.6f - 0.05f * static_cast<float>(cell / kGridColumns);
    setTextColour(code == view.cursor ? kHeadingColour : kItemColour, view.alpha);
    drawNameLetter(code, u, v);
  }
  setTextColour(view.cursor == kNameCellBackspace ? kHeadingColour : kItemColour, view.alpha);
  printMenuLine(normalFont, -0.2f, 0.225f, "Backspace");
  setTextColour(view.cursor == kNameCellDone ? kHeadingColour : kItemColour, view.alpha);
  printMenuLine(normalFont, 0.1f, 0.225f, "Done");
  endScreenTexts();
}

// Back and Done both keep the name, so both save it, as the other settings
// screens do when they are left.
void leaveNameScreen() {
  clearMenuActionKeys(MA_BACK);
  clearMenuActionKeys(MA_SELECT);
  screenPhase = SP_FADE_OUT;
  menuCursor = 1;
  requestSound(SND_MENU_BLIP);
  saveSettingsNow();
  // The way back to the game-over screen also starts the transition, and the step then waits for
  // its covered end instead of the plain fade end.
  if (nextGameState == GS_GAME_OVER) {
    transitionOut = 1;
    transitionIn = 1;
  }
}

}  // namespace

void stepOnlineNameScreen() {
  stepScreenFade();
  updateScreenAlpha();
  if (screenPhase == SP_ACTIVE) {
    if (menuActionFired(MA_UP)) menuCursor = onlineNameCursorUp(menuCursor);
    if (menuActionFired(MA_DOWN)) menuCursor = onlineNameCursorDown(menuCursor);
    if (menuActionFired(MA_RIGHT)) menuCursor = onlineNameCursorRight(menuCursor);
    if (menuActionFired(MA_LEFT)) menuCursor = onlineNameCursorLeft(menuCursor);
    if (menuActionFired(MA_SELECT)) {
      if (menuCursor == kNameCellDone)
        leaveNameScreen();
      else
        selectOnlineNameCell(menuCursor);
    }
    // Done may have started the fade-out a few lines above; testing the phase again keeps a Back
    // in the same frame from leaving and saving twice.
    if (screenPhase == SP_ACTIVE && menuActionFired(MA_BACK)) leaveNameScreen();
  }
  const bool toGameOver = nextGameState == GS_GAME_OVER;
  if (screenFadeOutDone(toGameOver ? kFadeOutCoveredEnd : kFadeOutEnd)) {
    // Back on the game-over screen's "Set Online Name" row.
    handOverScreen(nextGameState, toGameOver ? -1 : menuCursor);
  }
}

void setOnlineNameFromText(const char* text) {
  // Null or empty text leaves the old name alone.
  if (gameState != GS_ONLINE_NAME || !text || !text[0]) return;
  const size_t length = std::strlen(text);
  // Longer text is cut: of 20 characters the first 12 stay.
  onlineNameLength = static_cast<int32_t>(length < kOnlineNameMax ? length : kOnlineNameMax);
  for (int32_t i = 0; i < kOnlineNameMax; ++i) {
    const unsigned char c = i < onlineNameLength ? static_cast<unsigned char>(text[i]) : 0;
    // A character outside ' ' to 'z' becomes code 0 but keeps its place in the length. 'A' (65) is
    // looked up as 33.
    onlineName[i] = i < onlineNameLength && c >= ' ' && c <= 'z' ? charToLetterCode(c - 32) : 0;
  }
}

// The top row goes up to Done. The two lower cells step back into the last row: 64 to 55, 65 to
// 56.
int32_t onlineNameCursorUp(int32_t cursor) {
  return cursor <= kGridColumns ? kNameCellDone : cursor - kGridColumns;
}

// From the seventh row, and from Backspace, down leads to Done; from Done it wraps to 1.
int32_t onlineNameCursorDown(int32_t cursor) {
  if (cursor == kNameCellDone) return 1;
  return cursor >= kLastGridRowStart ? kNameCellDone : cursor + kGridColumns;
}

int32_t onlineNameCursorRight(int32_t cursor) { return cursor >= kNameCellDone ? 1 : cursor + 1; }

int32_t onlineNameCursorLeft(int32_t cursor) { return cursor <= 1 ? kNameCellDone : cursor - 1; }

// A letter is dropped once the name is full, and Backspace on an empty name does nothing.
void selectOnlineNameCell(int32_t cell) {
  if (cell >= 1 && cell <= kLetterCodeCount) {
    if (onlineNameLength < kOnlineNameMax) onlineName[onlineNameLength++] = cell;
  } else if (cell == kNameCellBackspace && onlineNameLength > 0) {
    onlineName[--onlineNameLength] = 0;
  }
}

void runOnlineNameScreen() {
  beginScreen();
  stepOnlineNameScreen();
  if (gameState == GS_ONLINE_NAME) drawNameScreen(captureScreenView());
  endScreen();
}
