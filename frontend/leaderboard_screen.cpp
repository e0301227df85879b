/*
 * Shows one score category's world list, read from an answer file that is polled while the screen
 * runs. A frame is stepped first (reset on entry, poll, fade, input) and then drawn from the
 * shared worldScores globals. Until a read succeeds, worldScoresLoaded keeps the rows undrawn and
 * paging inert; a read that returns early leaves the old list in place.
 */
#include "frontend/leaderboard_screen.h"

#include <epoxy/gl.h>

#include <string>

#include "core/game_state.h"
#include "frontend/high_score_screen.h"
#include "frontend/high_scores.h"
#include "frontend/leaderboard.h"
#include "frontend/menu.h"
#include "frontend/transition.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "world/game_setup.h"

uint8_t worldScoresLoaded = 0;
int32_t worldScoresPage = 0;
int32_t worldScoreCount = 0;
std::vector<std::string> worldScoreNames;
std::vector<std::string> worldScoreValues;
float worldScoresPollTimer = 0.0f;

namespace {
constexpr float kWorldScoresPollInterval = 60.0f;
constexpr PanelShape kListPanel = {0.0f, 0.08f, 0.08f, 0.8f};
constexpr TextColour kGrey = {128, 128, 128};

void drawWorldScores(const ScreenView& view) {
  drawScreenPanel(kListPanel, view);
  beginScreenTexts();
  setTextColour(kHeadingColour, view.alpha);
  printMenuCentred(normalFont, 0.825f,
                   categoryIsSinglePlayer(scoreCategory) ? "Singleplayer World Leaderboard"
                                                         : "Multiplayer World Leaderboard");
  setTextColour(kPromptColour, view.alpha);
  printText(normalFont, kCentred, toScreenY(0.775f), "%s - %s", categoryModeName(scoreCategory),
              categoryDifficultyName(scoreCategory));
  printMenuCentred(normalFont, 0.175f, "-Press Fire-");
  if (!worldScoresLoaded) {
    printMenuCentred(normalFont, 0.5f, "Loading Scores...");
  } else {
    for (int32_t i = 0; i < kWorldScoresPerPage; ++i) {
      // n counts over the whole list: row 3 of page 2 is entry 23, printed as rank 24. The break
      // ends a partly filled last page before n leaves the vectors.
      const int32_t n = kWorldScoresPerPage * worldScoresPage + i;
      if (n >= worldScoreCount) break;
      const float v = 0.7f - 0.05f * static_cast<float>(i);
      setTextColour(kPromptColour, view.alpha);
      printMenuLine(normalFont, -0.24f, v, std::to_string(n + 1).c_str());
      setTextColour(kItemColour, view.alpha);
      printMenuLine(normalFont, -0.15f, v, worldScoreNames[n].c_str());
      printMenuLine(normalFont, 0.12f, v, worldScoreValues[n].c_str());
    }
  }
  setTextColour(worldScoresHasNextPage() ? kItemColour : kGrey, view.alpha);
  printMenuLine(largeFont, 0.25f, 0.5f, ">");
  setTextColour(worldScoresHasPreviousPage() ? kItemColour : kGrey, view.alpha);
  printMenuLine(largeFont, -0.29f, 0.5f, "<");
  endScreenTexts();
}

}  // namespace

void stepWorldLeaderboardScreen() {
  // A timer of exactly 0 marks the first frame after a hand-over. The poll countdown is not
  // restarted here.
  if (screenTimer == 0.0f) {
    worldScoresLoaded = 0;
    worldScoresPage = 0;
  }
  if (screenTimer > kFadeInLength && screenPhase == SP_FADE_IN) {
    screenPhase = SP_ACTIVE;
    screenTimer = kFadeInLength;
  }
  pollWorldScores(screenDelta);
  stepScreenFade();
  updateScreenAlpha();
  if (screenPhase == SP_ACTIVE) {
    // This call only starts the fade-out; nextGameState must already hold the target. A return to
    // the game over screen also sets both transition flags, and its fade-out below has its own
    // limit.
    if (closeOnSelectOrBack() && nextGameState == GS_GAME_OVER) {
      transitionOut = 1;
      transitionIn = 1;
    }
    if (worldScoresLoaded) {
      const bool right = menuActionFired(MA_RIGHT);
      const bool left = menuActionFired(MA_LEFT);
      stepWorldScoresPage(right, left);
    }
  }
  if (screenFadeOutDone(nextGameState == GS_GAME_OVER ? kFadeOutCoveredEnd : kFadeOutEnd)) {
    screenTimer = 0.0f;
    screenPhase = SP_FADE_IN;
    gameState = nextGameState;  // the caller's cursor stays as it set it
  }
}

void readWorldScores(const char* path) {
  const AnswerLines answer = readAnswerFile(path);
  if (!answer.opened || answer.lines.empty()) return;
  const std::string& first = answer.lines[0];
  // The placeholder and the server's "No" are one word alone; a player of
  // that name heads a list that goes on after it.
  const bool wordAlone = answer.lines.size() == 1 || (answer.lines.size() == 2 && answer.lines[1].empty());
  if ((first == "empty" || first == "No") && wordAlone) return;
  int32_t count = answer.readsAfterFirst / 2;
  const int32_t held = static_cast<int32_t>(answer.lines.size() / 2);
  if (count > held) count = held;
  worldScoreNames.assign(static_cast<size_t>(count), std::string());
  worldScoreValues.assign(static_cast<size_t>(count), std::string());
  for (int32_t i = 0; i < count; ++i) {
    worldScoreNames[i] = answer.lines[2 * i];
    worldScoreValues[i] = answer.lines[2 * i + 1];
  }
  worldScoreCount = count;
  worldScoresLoaded = 1;
}

// A call reads the file only once the timer is below zero. Adding the interval carries the
// overshoot on: from -0.5 the next countdown starts at 59.5.
void pollWorldScores(float delta) {
  if (worldScoresPollTimer < 0.0f) {
    worldScoresPollTimer += kWorldScoresPollInterval;
    readWorldScores(kScoresAnswerFile);
  } else {
    worldScoresPollTimer -= delta;
  }
}

// With 20 entries page 1 is the last, since 20 < 20 fails; a 21st entry opens page 2.
bool worldScoresHasNextPage() { return kWorldScoresPerPage * worldScoresPage + kWorldScoresPerPage < worldScoreCount; }

bool worldScoresHasPreviousPage() { return worldScoresPage > 0; }

void stepWorldScoresPage(bool right, bool left) {
  if (!worldScoresLoaded) return;
  if (right && worldScoresHasNextPage()) ++worldScoresPage;
  if (left && worldScoresHasPreviousPage()) --worldScoresPage;
}

void runWorldLeaderboardScreen() {
  beginScreen();
  stepWorldLeaderboardScreen();
  // The step may have handed over to another state, and then this list is not drawn.
  if (gameState == GS_WORLD_LEADERBOARD) drawWorldScores(captureScreenView());
  endScreen();
}
