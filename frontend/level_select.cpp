/*
 * Runs a menu of twelve numbered cells, four zones of three, plus a "Back" row. The step half
 * moves the fade, takes a snapshot, reads input and hands over; the draw half works from that
 * snapshot, so a cursor move shows one frame later. Cell numbers drive everything: zone, column,
 * stored choice and marker position are all computed from them.
 */
#include "frontend/level_select.h"

#include "audio/sound.h"
#include "core/game_state.h"
#include "render/fonts.h"
#include "render/layout.h"

uint8_t levelSelectStart = 0;
int32_t levelSelectChoice = 1;

namespace {

constexpr PanelShape kLevelSelectPanel = {0.0f, 0.072f, 0.07f, 0.8f};
constexpr int32_t kColumns = 3;
constexpr int32_t kZones = 4;

struct Zone {
  const char* heading;
  float headingV;
  float cellsV;
};
constexpr Zone kZoneTable[kZones] = {
    {"Planetary Defense", 0.7f, 0.65f},
    {"Space Travel", 0.575f, 0.525f},
    {"Enemy Homeworld", 0.45f, 0.4f},
    {"Caverns", 0.325f, 0.275f},
};
constexpr float kCellU[kColumns] = {-0.21f, -0.04f, 0.13f};
// Each marker stands 0.04 to the left of its cell's text.
constexpr float kMarkerU[kColumns] = {-0.25f, -0.08f, 0.09f};
constexpr float kBackU = -0.15f;
constexpr float kBackMarkerU = -0.19f;
constexpr float kBackV = 0.2f;
constexpr float kTitleV = 0.775f;

// Valid for cells 1 to 12 only: cell 8 is zone 2, column 1, while cell 0 would give column -1,
// outside the column tables.
int32_t zoneOf(int32_t cell) { return (cell - 1) / kColumns; }
int32_t columnOf(int32_t cell) { return (cell - 1) % kColumns; }

void moveLevelCursor(int32_t cell) {
  menuCursor = cell;
  requestSound(SND_MENU_BLIP2);
}

void readLevelSelectInput() {
  if (menuActionFired(MA_RIGHT)) moveLevelCursor(menuCursor >= kLevelSelectBack ? 1 : menuCursor + 1);
  if (menuActionFired(MA_LEFT)) moveLevelCursor(menuCursor <= 1 ? kLevelSelectBack : menuCursor - 1);
  // Up from the first row goes to "Back", and from "Back" 13 - 3 = 10 lands on the first cell of
  // the last row.
  if (menuActionFired(MA_UP)) moveLevelCursor(menuCursor <= kColumns ? kLevelSelectBack : menuCursor - kColumns);
  if (menuActionFired(MA_DOWN)) {
    // From the last row the sum is 13, 14 or 15, so it is capped at "Back"; from "Back" the cursor
    // returns to cell 1.
    const int32_t below = menuCursor >= kLevelSelectBack ? 1 : menuCursor + kColumns;
    moveLevelCursor(below > kLevelSelectBack ? kLevelSelectBack : below);
  }
  if (menuActionFired(MA_BACK)) leaveScreen(GS_MODE_SELECT);
  if (menuActionFired(MA_SELECT)) {
    requestSound(SND_MENU_BLIP);
    const int32_t choice = levelSelectCellChoice(menuCursor);
    if (choice == 0) {
      leaveScreen(GS_MODE_SELECT);
    } else {
      // Stored only for a real cell, so choosing "Back" keeps the earlier choice.
      levelSelectChoice = choice;
      leaveScreen(GS_DIFFICULTY);
    }
  }
}

void drawCell(int32_t cell) {
  const Zone& zone = kZoneTable[zoneOf(cell)];
  const int32_t column = columnOf(cell);
  const int32_t choice = levelSelectCellChoice(cell);
  // Negative choices are bosses; the zone heading above tells which one.
  if (choice < 0) {
    printMenuLine(normalFont, kCellU[column], zone.cellsV, "Boss");
  } else {
    printText(normalFont, toScreenX(kCellU[column]), toScreenY(zone.cellsV), "Area %i", static_cast<int>(choice));
  }
}

void drawMarker(int32_t cell) {
  if (cell == kLevelSelectBack) {
    printMenuLine(normalFont, kBackMarkerU, kBackV, kCursorMarker);
  } else if (cell >= 1 && cell < kLevelSelectBack) {
    printMenuLine(normalFont, kMarkerU[columnOf(cell)], kZoneTable[zoneOf(cell)].cellsV, kCursorMarker);
  }
}

}  // namespace

// The last column gives the boss as a negative number, the others count areas across zones: cell 8
// gives 2 * 2 + 1 + 1 = 6 and cell 9 gives -3. Any cell outside the grid gives 0, which the input
// code treats as "Back".
int32_t levelSelectCellChoice(int32_t cell) {
  if (cell < 1 || cell >= kLevelSelectBack) return 0;
  const int32_t zone = zoneOf(cell);
  const int32_t column = columnOf(cell);
  return column == kColumns - 1 ? -(zone + 1) : 2 * zone + column + 1;
}

LevelSelectView stepLevelSelectScreen() {
  stepScreenFade();
  updateScreenAlpha();
  const LevelSelectView view = {captureScreenView()};
  if (screenPhase == SP_ACTIVE) readLevelSelectInput();
  if (screenFadeOutDone()) handOverScreen(nextGameState, 1);
  return view;
}

void drawLevelSelectScreen(const LevelSelectView& view) {
  const int32_t alpha = view.screen.alpha;
  beginScreen();
  drawScreenPanel(kLevelSelectPanel, view.screen);
  beginScreenTexts();
  setTextColour(kHeadingColour, alpha);
  printMenuCentred(normalFont, kTitleV, "Level Selection");
  for (const Zone& zone : kZoneTable) {
    setTextColour(kPromptColour, alpha);
    printMenuCentred(normalFont, zone.headingV, zone.heading);
  }
  setTextColour(kItemColour, alpha);
  for (int32_t cell = 1; cell < kLevelSelectBack; ++cell) drawCell(cell);
  printMenuLine(normalFont, kBackU, kBackV, "Back");
  drawMarker(view.screen.cursor);
  endScreenTexts();
  endScreen();
}

void runLevelSelectScreen() { drawLevelSelectScreen(stepLevelSelectScreen()); }
