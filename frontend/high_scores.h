// The local high-score tables and their file.
#pragma once
#include <cstdint>

void initFrontEnd();
void saveHighScores();
