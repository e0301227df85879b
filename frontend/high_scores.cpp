#include "frontend/high_scores.h"

#include "world/game_setup.h"

void initFrontEnd() {}
void saveHighScores() {}

void updateScoreCategory() {
  int32_t base;
  if (gameMode == GM_ENHANCED && modeVariant == 1) {
    base = playerCount == 2 ? 36 : 32;  // Blitz has its own block after the others
  } else {
    base = (playerCount == 2 ? 16 : 0) + 4 * gameMode;
    if (gameMode == GM_CLASSIC && modeVariant == 0) base -= 4;
  }
  scoreCategory = base + difficulty;
  if (turbo && difficulty == DIFF_PILOT) scoreCategory += 2;
}
