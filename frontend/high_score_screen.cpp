#include "frontend/high_score_screen.h"

void runHighScoresScreen() {}
uint8_t scoreInsertPending = 1;
uint8_t initialsEntryActive = 0;
