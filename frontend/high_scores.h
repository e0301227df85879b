// The local high-score tables and their file.
#pragma once
#include <cstdint>

void initFrontEnd();
void saveHighScores();

// The score category (0..39) of the game setup: players, mode, variant,
// difficulty and the turbo flag.
void updateScoreCategory();
