#include "frontend/high_scores.h"

void initFrontEnd() {}
void saveHighScores() {}
