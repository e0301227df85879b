/*
 * Gives the screens' shared variables their start values, restores a smaller set of them for each
 * new run, and registers the functions that play calls through hooks. The new-run reset is itself
 * one of those hooks.
 */
#include "frontend/front_end_state.h"

#include "frontend/game_over.h"
#include "frontend/help.h"
#include "frontend/high_score_screen.h"
#include "frontend/high_scores.h"
#include "frontend/hud.h"
#include "frontend/leaderboard.h"
#include "frontend/menu.h"
#include "frontend/online_name.h"
#include "frontend/pause.h"
#include "frontend/saves.h"
#include "frontend/stage_clear.h"
#include "frontend/title.h"
#include "world/game_setup.h"
#include "world/messages.h"
#include "world/stages.h"

void initFrontEndState() {
  // The program opens on the title screen's press-fire stage.
  screenTimer = -1.0f;
  screenPhase = SP_PRESS_FIRE;
  menuCursor = 1;
  pressFireRising = 1;
  titleMenuIdle = 0.0f;
  pauseTimer = 0.0f;
  continuePrompt = 0;
  quitArmTimer = 0.0f;
  demoEnded = 0;
  helpThenDifficulty = 0;
  clearScoreUpload();
  gameOverWaitTimer = 0.0f;
  gameOverPulse = 0.25f;
  initialsLetter = 1;
  scoreCategory = 0;
  turbo = 0;
  onlineNameLength = 0;
  for (int32_t& code : onlineName) code = 0;
  scoreInsertPending = 1;
  initialsEntryActive = 1;
  // The files are read after the assignments above, so those cannot overwrite anything the loading
  // sets.
  loadHighScores();
  loadLeaderboardConfig();
}

void initFrontEnd() { initFrontEndState(); }

void resetScreensForNewRun() {
  layoutHudItems();
  doubleChainTimer = 0.0f;
  // With both flags set, the next game-over screen goes through the initials entry before its
  // menu.
  scoreInsertPending = 1;
  initialsEntryActive = 1;
  clearScoreUpload();
}

void saveRaisedProgress() { saveSettingsNow(); }

void connectScreensToPlay() {
  newRunHook = resetScreensForNewRun;
  continuePromptHook = openContinuePrompt;
  progressRaisedHook = saveRaisedProgress;
  chatLineHook = setOnlineNameFromText;
}
