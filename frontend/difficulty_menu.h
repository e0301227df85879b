// The difficulty menu: sets the difficulty and the score category, gives both
// ships the default class and starts the game. Classic goes straight into the
// first wave under the screen transition, every other mode to the ship select.
// "Turbo" (not in Mission) is shown but cannot be chosen in this edition.
#pragma once
#include <cstdint>

#include "frontend/menu.h"

void runDifficultyScreen();

// Rows of the menu: Mission has no Turbo row.
int32_t difficultyRows();

struct DifficultyView {
  ScreenView screen;
};

// The decisions of one frame (fade, input, hand-over).
DifficultyView stepDifficultyScreen();
void drawDifficultyScreen(const DifficultyView& view);
