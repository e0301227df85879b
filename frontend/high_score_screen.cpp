/*
 * Runs the high-score screen and the entry of initials after a run. The screen has two stages told
 * apart by screenTimer alone: below kTableStage the selector, from there on the table, each
 * stepped before it is drawn. The selector edits the shared setup globals, such as gameMode and
 * difficulty, and updateScoreCategory turns them into scoreCategory, which picks the table. The
 * initials entry types directly into a row of highScores, so insertRunScore must place the run
 * before stepInitialsEntry is called.
 */
#include "frontend/high_score_screen.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/game_over.h"
#include "frontend/high_scores.h"
#include "frontend/leaderboard.h"
#include "frontend/menu.h"
#include "frontend/saves.h"
#include "platform/input.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "world/game_setup.h"
#include "world/players.h"

uint8_t scoreInsertPending = 0;
uint8_t initialsEntryActive = 0;
int32_t initialsInsertIndex = 0;
int32_t initialsPosition = 0;
int32_t initialsLetter = 1;

namespace {

// Letter codes are 1 to 26 for A to Z, 27 to 36 for digits, 37 for the underscore and 38 upwards
// for lower case, so this bound ends the offered range.
constexpr int32_t kLastOfferedLetter = kUnderscoreCode;  // lower case is not offered
constexpr int kModeCount = 5;  // Classic A, Classic B, Enhanced, Blitz, Mission

// The selector's mode order as (gameMode, modeVariant).
struct ModeStep {
  int32_t mode;
  int32_t variant;
};
constexpr ModeStep kModeOrder[kModeCount] = {
    {GM_CLASSIC, 0}, {GM_CLASSIC, 1}, {GM_ENHANCED, 0}, {GM_ENHANCED, 1}, {GM_MISSION, 0}};

// A setup that is not listed in kModeOrder counts as index 0, so stepping right from it lands on
// Classic B and left on Mission.
int modeIndex() {
  for (int i = 0; i < kModeCount; ++i)
    if (kModeOrder[i].mode == gameMode && kModeOrder[i].variant == modeVariant) return i;
  return 0;
}

// Gives a reference into the live table, so an accepted letter is in highScores at once.
// scoreCategory and initialsInsertIndex must stay unchanged until the entry ends, or letters would
// go into another row.
HiScoreEntry& insertedEntry() {
  static HiScoreEntry nowhere;  // a category outside the tables records nothing
  return isScoreCategory(scoreCategory) ? highScores[scoreCategory].entries[initialsInsertIndex] : nowhere;
}

// A A A, the letters a player leaves as offered, stand for the default initials.
void replacePlainInitials(HiScoreEntry& entry) {
  if (entry.letters[0] == 1 && entry.letters[1] == 1 && entry.letters[2] == 1)
    for (int i = 0; i < 3; ++i) entry.letters[i] = kDefaultInitials[i];
}

}  // namespace

// The pending flag is cleared first, so a run is tried once even if it earns no place. A row must
// be strictly beaten: against 500, 300 and 0, a score of 300 gets index 2, below its equal. A
// negative place ends the entry without a save.
void insertRunScore(float score, int32_t shipClass, int32_t stage) {
  scoreInsertPending = 0;
  const int place = placeEnteredRow(scoreCategory, score, shipClass, stage);
  if (place < 0) {
    initialsEntryActive = 0;
    return;
  }
  initialsPosition = 0;
  initialsLetter = 1;
  initialsInsertIndex = place;
}

// initialsPosition counts accepted letters; at 3 the next Fire closes the entry and saves. Up and
// Down are applied before Fire, so a letter changed in the same frame is the one accepted. Fire on
// C at position 0 stores 3 in letters[0] and offers C again at position 1.
void stepInitialsEntry(bool up, bool down, bool fire, bool back) {
  if (up) initialsLetter = initialsLetter <= 1 ? kLastOfferedLetter : initialsLetter - 1;
  if (down) initialsLetter = initialsLetter >= kLastOfferedLetter ? 1 : initialsLetter + 1;
  if (fire) {
    if (initialsPosition < 3) {
      HiScoreEntry& entry = insertedEntry();
      entry.letters[initialsPosition] = initialsLetter;
      ++initialsPosition;
      if (initialsPosition == 3) replacePlainInitials(entry);
    } else {
      initialsEntryActive = 0;
      saveHighScoresNow();  // the new row is queued for the disk now, not kept for the exit
    }
  }
  // Offers the stored letter again for editing. After A A A was replaced, stepping back from 3
  // therefore offers the third default initial, not A.
  if (back && initialsPosition > 0) {
    --initialsPosition;
    initialsLetter = insertedEntry().letters[initialsPosition];
  }
}

// A placed row starts with the letters of the row it displaced, so cells not reached have to be
// overwritten. Stopped at position 1 with C accepted and E offered, the row becomes C E _.
void closeInterruptedInitialsEntry() {
  if (!initialsEntryActive || scoreInsertPending) return;
  if (initialsPosition < 3) {
    HiScoreEntry& entry = insertedEntry();
    entry.letters[initialsPosition] = initialsLetter;
    for (int i = initialsPosition + 1; i < 3; ++i) entry.letters[i] = kUnderscoreCode;
    initialsPosition = 3;
    replacePlainInitials(entry);
  }
  initialsEntryActive = 0;
  saveHighScoresNow();
}

// Adding kModeCount - 1 steps back without a negative remainder: left from Classic A is (0 + 4) %
// 5 = 4, Mission. The caller has to run updateScoreCategory afterwards.
void stepHighScoreMode(int direction) {
  const int i = (modeIndex() + (direction > 0 ? 1 : kModeCount - 1)) % kModeCount;
  gameMode = kModeOrder[i].mode;
  modeVariant = kModeOrder[i].variant;
}

// Turbo is not a difficulty value of its own but Pilot with the turbo flag set. Going right gives
// Training, Pilot, Veteran, Turbo and Training again, with the step from 2 to 3 turned into Turbo;
// going left, the step from 0 to -1 is. In Mission both steps wrap between Veteran and Training
// instead.
void stepHighScoreDifficulty(int direction) {
  const bool mission = gameMode == GM_MISSION;
  if (direction > 0) {
    if (turbo) {
      difficulty = DIFF_TRAINING;
      turbo = 0;
    } else if (++difficulty == 3) {
      difficulty = mission ? DIFF_TRAINING : DIFF_PILOT;
      turbo = mission ? 0 : 1;
    }
  } else {
    if (turbo) {
      difficulty = DIFF_VETERAN;
      turbo = 0;
    } else if (--difficulty == -1) {
      difficulty = mission ? DIFF_VETERAN : DIFF_PILOT;
      turbo = mission ? 0 : 1;
    }
  }
}

int32_t shownScoreCategory(int32_t category) {
  // Mission's blocks are 12 to 15 and 28 to 31, each ending in a Turbo slot; 15 becomes 14, its
  // Veteran.
  if (category == 15 || category == 31) return category - 1;  // Mission has no Turbo
  return category;
}

bool categoryIsSinglePlayer(int32_t category) {
  return (category >= 0 && category <= 15) || (category >= 32 && category <= 35);
}

// Below 32 a category is 16 per player count, 4 per mode and 1 per difficulty: 26 % 16 = 10 and 10
// / 4 = 2, Enhanced. Blitz is tested first, as 32 to 39 would otherwise read as Classic A or B.
const char* categoryModeName(int32_t category) {
  if (!isScoreCategory(category)) return "";
  if (category >= 32) return "Blitz";
  static const char* const kModes[4] = {"Classic A", "Classic B", "Enhanced", "Mission"};
  return kModes[(category % 16) / 4];
}

const char* categoryDifficultyName(int32_t category) {
  if (!isScoreCategory(category)) return "";
  static const char* const kDifficulties[4] = {"Training", "Pilot", "Veteran", "Turbo"};
  return kDifficulties[category % 4];
}

const char* shipClassName(int32_t shipClass) {
  static const char* const kNames[7] = {"A1", "A2", "A3", "B1", "B2", "AB1", "AB2"};
  return shipClass >= 0 && shipClass < 7 ? kNames[shipClass] : "";
}

namespace {

constexpr float kTableStage = 100.0f;   // screenTimer from here on: the table view
constexpr float kHiddenStage = 200.0f;  // and from here nothing is drawn
constexpr int32_t kSelectorRows = 6;
constexpr PanelShape kSelectorPanel = {0.1f, 0.072f, 0.065f, 0.8f};
constexpr PanelShape kTablePanel = {0.0f, 0.08f, 0.08f, 0.8f};
// Indexed by the cursor, which starts at 1, so entry 0 is a filler. The heights repeat those of
// the rows in drawSelector and must change with them.
constexpr float kSelectorRowY[kSelectorRows + 1] = {0.0f, 0.6f, 0.55f, 0.5f, 0.425f, 0.375f, 0.3f};

// Cells still ahead show an underscore because the row there holds the displaced row's letters.
// The scale enlarges positions along with the letters, so cellX is given in scaled space and the
// prompt is printed after the matrix is restored.
void drawInitialsCells() {
  const float cellX[3] = {-0.07f, -0.01f, 0.055f};
  glPushMatrix();
  glScalef(1.5f, 1.5f, 1.0f);
  const HiScoreEntry& entry = insertedEntry();
  for (int i = 0; i < 3; ++i) {
    int32_t code = kUnderscoreCode;
    if (i < initialsPosition) code = entry.letters[i];
    if (i == initialsPosition) {
      code = initialsLetter;
      setTextColour(kHeadingColour, 255);
    } else {
      setTextColour(kItemColour, 255);
    }
    drawNameLetter(code, cellX[i], 0.15f);
  }
  glPopMatrix();
  setTextColour(kItemColour, 255);
  if (initialsPosition >= 3) printMenuCentred(normalFont, 0.05f, "-Press Fire-");
}

const char* playersRowText(int32_t category) {
  return categoryIsSinglePlayer(category) ? "< Singleplayer >" : "< Multiplayer >";
}

const char* modeRowText(int32_t category) {
  if (!isScoreCategory(category)) return "";
  static const char* const kRows[5] = {"< Classic A >", "< Classic B >", "< Enhanced >", "< Mission >", "< Blitz >"};
  return category >= 32 ? kRows[4] : kRows[(category % 16) / 4];
}

const char* difficultyRowText(int32_t category) {
  if (!isScoreCategory(category)) return "";
  static const char* const kRows[4] = {"< Training >", "< Pilot >", "< Veteran >", "< Turbo >"};
  return kRows[category % 4];
}

void drawSelector(const ScreenView& view) {
  drawScreenPanel(kSelectorPanel, view);
  beginScreenTexts();
  setTextColour(kHeadingColour, view.alpha);
  printMenuCentred(normalFont, 0.775f, "NX2 High Scores");
  printMenuCentred(normalFont, 0.725f, "Select a Mode");
  const int32_t category = shownScoreCategory(scoreCategory);
  setTextColour(kPromptColour, view.alpha);
  printMenuLine(normalFont, -0.15f, 0.6f, playersRowText(category));
  printMenuLine(normalFont, -0.15f, 0.55f, modeRowText(category));
  printMenuLine(normalFont, -0.15f, 0.5f, difficultyRowText(category));
  setTextColour(kItemColour, view.alpha);
  printMenuLine(smallFont, -0.15f, 0.425f, "View in World Leaderboard");
  printMenuLine(normalFont, -0.15f, 0.375f, "Set Online Name");
  printMenuLine(normalFont, -0.15f, 0.3f, "Back");
  setTextColour(kPromptColour, view.alpha);
  printMenuCentred(normalFont, 0.15f, "Press fire button");
  printMenuCentred(normalFont, 0.1f, "to confirm category combination");
  setTextColour(kItemColour, view.alpha);
  const int32_t cursor = std::clamp(view.cursor, 1, kSelectorRows);
  printMenuLine(normalFont, -0.19f, kSelectorRowY[cursor], kCursorMarker);
  endScreenTexts();
}

void drawTable(const ScreenView& view) {
  ScreenView panel = view;
  panel.timer = view.timer - kTableStage;
  drawScreenPanel(kTablePanel, panel);
  beginScreenTexts();
  const int32_t category = shownScoreCategory(scoreCategory);
  setTextColour(kHeadingColour, view.alpha);
  printMenuCentred(normalFont, 0.825f,
                   categoryIsSinglePlayer(category) ? "Singleplayer High Scores" : "Multiplayer High Scores");
  setTextColour(kPromptColour, view.alpha);
  printText(normalFont, kCentred, toScreenY(0.775f), "%s - %s", categoryModeName(category),
            categoryDifficultyName(category));
  if (isScoreCategory(category)) {
    // Ship names appear for single-player Enhanced (8 to 11) and Mission (12 to 14).
    const bool shipNames = category >= 8 && category <= 14;
    for (int i = 0; i < kHiScoreRows; ++i) {
      const HiScoreEntry& e = highScores[category].entries[i];
      const float v = 0.7f - 0.05f * static_cast<float>(i);
      setTextColour(kPromptColour, view.alpha);
      printText(normalFont, toScreenX(-0.23f), toScreenY(v), "%2i", i + 1);
      setTextColour(kItemColour, view.alpha);
      drawNameLetter(e.letters[0], -0.14f, v);
      drawNameLetter(e.letters[1], -0.11f, v);
      drawNameLetter(e.letters[2], -0.08f, v);
      printText(normalFont, toScreenX(-0.04f), toScreenY(v), "- %4i", e.score);
      setTextColour(kHeadingColour, view.alpha);
      printText(normalFont, toScreenX(0.13f), toScreenY(v), "%2i", e.stage);
      if (shipNames) {
        setTextColour(kPromptColour, view.alpha);
        printMenuLine(normalFont, 0.2f, v, shipClassName(e.shipClass));
      }
    }
  }
  if (gameState != GS_ATTRACT) {
    setTextColour(kPromptColour, view.alpha);
    printMenuCentred(normalFont, 0.175f, "-Press Fire-");
  }
  endScreenTexts();
}

}  // namespace

void stepHighScoreSelector() {
  if (screenPhase == SP_FADE_IN) updateScoreCategory();
  stepScreenFade();
  scoreCategory = shownScoreCategory(scoreCategory);
  updateScreenAlpha();
  if (screenPhase == SP_ACTIVE) {
    moveMenuCursor(kSelectorRows);
    const bool right = menuActionFired(MA_RIGHT);
    const bool left = menuActionFired(MA_LEFT);
    for (const int direction : {right ? 1 : 0, left ? -1 : 0}) {
      if (direction == 0) continue;
      if (menuCursor == 1) playerCount = playerCount == 2 ? 1 : 2;
      if (menuCursor == 2) stepHighScoreMode(direction);
      if (menuCursor == 3) stepHighScoreDifficulty(direction);
      updateScoreCategory();
    }
    if (menuActionFired(MA_BACK)) leaveScreen(GS_TITLE);
    if (menuActionFired(MA_SELECT)) {
      requestSound(SND_MENU_BLIP);
      static const int32_t kTargets[kSelectorRows + 1] = {GS_HIGH_SCORES, GS_HIGH_SCORES, GS_HIGH_SCORES,
                                                          GS_HIGH_SCORES, GS_WORLD_LEADERBOARD, GS_ONLINE_NAME,
                                                          GS_TITLE};
      const int32_t row = std::clamp(menuCursor, 1, kSelectorRows);
      if (kTargets[row] == GS_WORLD_LEADERBOARD) requestWorldScores();
      leaveScreen(kTargets[row]);
    }
  }
  if (screenFadeOutDone()) {
    screenPhase = SP_FADE_IN;
    // Setting screenTimer to kTableStage is the whole switch to the table: gameState stays, and
    // runHighScoresScreen takes its other branch from the next frame.
    if (nextGameState == GS_HIGH_SCORES) {
      screenTimer = kTableStage;
      return;
    }
    const int32_t target = nextGameState;
    handOverScreen(target, 4);  // back on the title's "HighScores" row
    if (target == GS_WORLD_LEADERBOARD || target == GS_ONLINE_NAME) {
      menuCursor = 1;
      nextGameState = GS_HIGH_SCORES;
    }
  }
}

// Computes its own fade, as its timer starts at 100 instead of 0. Alpha is full after 20 units (10
// give 127) and gone 10 units into the fade-out. The timer is pinned where the fade-in ends, so
// the fade-out counts from 0 however far a long frame overshot.
void stepHighScoreTable() {
  if (screenTimer > kTableStage + kFadeInLength && screenPhase == SP_FADE_IN) {
    screenPhase = SP_ACTIVE;
    screenTimer = kTableStage + kFadeInLength;
  }
  const float t = screenTimer - kTableStage;
  panelFade = 1.0f - 0.035f * t;
  if (screenPhase == SP_FADE_IN) {
    screenTimer += screenDelta;
    screenAlpha = static_cast<int32_t>((screenTimer - kTableStage) * 255.0f * 0.05f);
  } else if (screenPhase == SP_FADE_OUT) {
    screenTimer += screenDelta;
    const float out = screenTimer - kTableStage - kFadeInLength;
    panelFade = std::min(0.3f - 0.03f * out, 1.0f);
    screenAlpha = static_cast<int32_t>((1.0f - out * 0.1f) * 255.0f);
  }
  screenAlpha = std::clamp(screenAlpha, 0, 255);
  if (gameState == GS_ATTRACT) return;
  if (screenPhase == SP_ACTIVE) closeOnSelectOrBack();
  // A timer of 0 with SP_FADE_IN is the selector's starting state, so closing the table leads back
  // there.
  if (screenPhase == SP_FADE_OUT && screenTimer >= kTableStage + kFadeOutEnd) {
    screenTimer = 0.0f;
    screenPhase = SP_FADE_IN;
  }
}

void runHighScoresScreen() {
  if (screenTimer >= kHiddenStage) return;
  beginScreen();
  if (screenTimer < kTableStage) {
    stepHighScoreSelector();
    // Checked again because the step may have left the screen or moved on to the table stage,
    // where the selector must not be drawn.
    if (gameState == GS_HIGH_SCORES && screenTimer < kTableStage) drawSelector(captureScreenView());
  } else {
    stepHighScoreTable();
    if (screenTimer >= kTableStage) drawTable(captureScreenView());
  }
  endScreen();
}

void runInitialsEntry() {
  if (scoreInsertPending) {
    insertRunScore(runScore(), playerMng.players[0].shipClass, stageNumber);
    return;
  }
  setTextColour(kItemColour, 255);
  printMenuCentred(normalFont, 0.35f, "You have a high score!");
  printText(normalFont, kCentred, toScreenY(0.3f), "Your rank: %2i", initialsInsertIndex + 1);
  printMenuCentred(normalFont, 0.25f, "Enter your initials:");
  const bool up = menuActionFired(MA_UP);
  const bool down = menuActionFired(MA_DOWN);
  const bool fire = menuActionFired(MA_SELECT);
  if (fire && initialsPosition < 3) keyDown[VK_SPACE] = 0;
  bool back = menuActionFired(MA_BACK);
  // Backspace acts as a second Back key; clearing its state keeps one press from stepping back
  // again on the next frame, until it is reported down anew.
  if (keyDown[VK_BACK]) {
    keyDown[VK_BACK] = 0;
    back = true;
  }
  stepInitialsEntry(up, down, fire, back);
  if (initialsEntryActive) drawInitialsCells();
}
