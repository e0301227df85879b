#include "frontend/high_score_screen.h"

uint8_t scoreInsertPending = 0;
uint8_t initialsEntryActive = 0;

void runHighScoresScreen() {}
