// The high-score screen.
#pragma once
#include <cstdint>

void runHighScoresScreen();
