/*
 * Gives the shared setup its start values: one-player Classic at training difficulty, level 1,
 * stage 1, nothing killed.
 */
#include "world/game_setup.h"

int32_t gameMode = GM_CLASSIC;
int32_t modeVariant = 0;
int32_t difficulty = DIFF_TRAINING;
int32_t turbo = 0;
int32_t playerCount = 1;
int32_t level = 1;
int32_t stageNumber = 1;
int32_t killCount = 0;
int32_t scoreCategory = 0;
int32_t environment = ENV_DEFAULT;

bool streaksDimmed() { return level == 3 || level == 4 || environment == ENV_SPACE; }
