/*
 * Runs the menu as a step that decides and a draw that shows. A choice in the step does not switch
 * screens at once: it sets the run's values, stores the target in nextGameState and starts the
 * fade-out. A later step that finds the fade finished hands over, resetting the game first when
 * the target is the stage intro. nextGameState thus carries the choice from one frame to the next.
 */
#include "frontend/difficulty_menu.h"

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/high_scores.h"
#include "frontend/ship_select.h"
#include "frontend/transition.h"
#include "render/fonts.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/stages.h"

namespace {

constexpr PanelShape kDifficultyPanel = {-0.47f, 0.04f, 0.028f, 0.8f};
constexpr float kTitleV = 0.475f;
constexpr float kRowsU = -0.06f;
constexpr float kMarkerU = -0.1f;
constexpr float kInfoU = -0.23f;
constexpr TextColour kInertColour = {128, 128, 128};
constexpr int32_t kTurboRow = 4;
constexpr float kShipSelectTurn = 90.0f;  // the ship select starts the ship turned on its side
constexpr float kOutOfView = -50.0f;

// The array index is the cursor minus one, so its order has to match the cases in selectDifficulty
// and drawInfo.
struct DifficultyRow {
  const char* text;
  float v;
};
constexpr DifficultyRow kRows[] = {{"Training", 0.425f}, {"Pilot", 0.375f}, {"Veteran", 0.325f}, {"Turbo", 0.275f}};

void prepareShipSelect() {
  nextGameState = GS_SHIP_SELECT;
  PlayerObj* ships = playerMng.players;
  ships[0].rotX = kShipSelectTurn;
  ships[1].rotX = kShipSelectTurn;
  ships[0].state = PS_ACTIVE;
  ships[1].state = playerCount == 2 ? PS_ACTIVE : PS_OUT;
  shipSelectPlayer = 0;
  // The second bound keeps the index below kShipCount whatever playerCount holds.
  for (int32_t i = 0; i < playerCount && i < kShipCount; ++i) ships[i].meshesDirty = 1;
}

void startClassicRun() {
  requestSound(SND_MUSIC_AREA1);
  nextGameState = GS_STAGE_INTRO;
  transitionOutTime = kTransitionDefaultTime;
  requestCoverAndUncover();
}

// The phase doubles as the result of the switch: it is set to fade out first, and the default case
// puts it back. Cursor 2 gives DIFF_PILOT and goes on to the start; cursor 4 leaves the difficulty
// alone, still sets both ship classes and blips, then returns with the menu active.
void selectDifficulty() {
  screenPhase = SP_FADE_OUT;
  switch (menuCursor) {
    case 1: difficulty = DIFF_TRAINING; break;
    case 2: difficulty = DIFF_PILOT; break;
    case 3: difficulty = DIFF_VETERAN; break;
    default: screenPhase = SP_ACTIVE; break;  // Turbo: not in this edition
  }
  updateScoreCategory();
  playerMng.players[0].shipClass = SC_A3;
  playerMng.players[1].shipClass = SC_A3;
  requestSound(SND_MENU_BLIP);
  if (screenPhase != SP_FADE_OUT) return;
  if (gameMode == GM_CLASSIC) startClassicRun();
  else prepareShipSelect();
}

// The cursor moves first, so a selection in the same frame acts on the row just reached.
void readDifficultyInput() {
  moveMenuCursor(difficultyRows());
  if (menuActionFired(MA_SELECT)) selectDifficulty();
  if (menuActionFired(MA_BACK)) leaveScreen(GS_MODE_SELECT);
}

// The run starts under the transition's cover: the switch waits for it.
bool difficultyFadeOutDone() {
  return screenFadeOutDone(nextGameState == GS_STAGE_INTRO ? kFadeOutCoveredEnd : kFadeOutEnd);
}

// Must run before the screen changes: the reset waits until the fade has covered the old picture.
// For any other target, ship one is moved to (-50, -50) instead.
void handOverDifficulty() {
  if (nextGameState == GS_STAGE_INTRO) {
    resetGame();
  } else {
    playerMng.players[0].x = kOutOfView;
    playerMng.players[0].y = kOutOfView;
  }
  handOverScreen(nextGameState, 1);
}

void printInfo(float v, const char* text) { printMenuLine(normalFont, kInfoU, v, text); }

void drawInfo(int32_t row) {
  switch (row) {
    case 1:
      printInfo(0.2f, "-Fun for casual players");
      if (gameMode == GM_CLASSIC || gameMode == GM_ENHANCED) {
        printInfo(0.15f, "-Reduced enemy speed and health");
        printInfo(0.1f, "-Limited to 8 waves");
      }
      if (gameMode == GM_CLASSIC) printInfo(0.05f, "-Added sight scope");
      break;
    case 2:
      printInfo(0.2f, "-Offers a moderate challenge");
      printInfo(0.15f, "-May need some practice to succeed");
      break;
    case 3:
      printInfo(0.2f, "-For expert players only!");
      printInfo(0.15f, "-Increased enemy quantity");
      break;
    case 4:
      printInfo(0.2f, "-For expert players only!");
      printInfo(0.15f, "-Greatly boosted enemy speed");
      printInfo(0.1f, "-Greatly boosted player speed");
      printMenuCentred(normalFont, 0.05f, "(Not available in the demo)");
      break;
    default: break;
  }
}

}  // namespace

int32_t difficultyRows() { return gameMode == GM_MISSION ? 3 : 4; }

// The view is captured before input is read, so the frame drawn shows the cursor as it was before
// this step. Input counts only in SP_ACTIVE, which keeps a second choice from replacing the first
// during the fade.
DifficultyView stepDifficultyScreen() {
  stepScreenFade();
  updateScreenAlpha();
  const DifficultyView view = {captureScreenView()};
  if (screenPhase == SP_ACTIVE) readDifficultyInput();
  if (difficultyFadeOutDone()) handOverDifficulty();
  return view;
}

void drawDifficultyScreen(const DifficultyView& view) {
  const int32_t alpha = view.screen.alpha;
  const int32_t rows = difficultyRows();
  beginScreen();
  drawScreenPanel(kDifficultyPanel, view.screen);
  beginScreenTexts();
  setTextColour(kHeadingColour, alpha);
  printMenuCentred(normalFont, kTitleV, "Difficulty");
  for (int32_t i = 0; i < rows; ++i) {
    setTextColour(i + 1 == kTurboRow ? kInertColour : kItemColour, alpha);
    printMenuLine(normalFont, kRowsU, kRows[i].v, kRows[i].text);
  }
  const int32_t cursor = view.screen.cursor;
  // Guards the index into kRows. In Mission, with three rows, a cursor of 4 would draw neither
  // marker nor description.
  if (cursor >= 1 && cursor <= rows) {
    setTextColour(kItemColour, alpha);
    printMenuLine(normalFont, kMarkerU, kRows[cursor - 1].v, kCursorMarker);
    setTextColour(kPromptColour, alpha);
    drawInfo(cursor);
  }
  endScreenTexts();
  endScreen();
}

void runDifficultyScreen() { drawDifficultyScreen(stepDifficultyScreen()); }
