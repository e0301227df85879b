#include "frontend/high_score_screen.h"

void runHighScoresScreen() {}
