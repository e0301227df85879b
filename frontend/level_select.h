// The level select: a Mission run from any of the eight areas or straight at
// one of the four bosses. The screen only stores the choice; the difficulty
// menu and the ship select that follow start the run from it.
#pragma once
#include <cstdint>

#include "frontend/menu.h"

void runLevelSelectScreen();

// A run chosen on the level select, and the choice: 1..8 a level, -1..-4 a boss.
extern uint8_t levelSelectStart;
extern int32_t levelSelectChoice;

// The grid: cells 1..12 in reading order, three per zone (two areas and the
// zone's boss), and 13 "Back".
constexpr int32_t kLevelSelectBack = 13;
// The choice a cell stands for; 0 for "Back".
int32_t levelSelectCellChoice(int32_t cell);

struct LevelSelectView {
  ScreenView screen;
};

// The decisions of one frame (fade, input, hand-over).
LevelSelectView stepLevelSelectScreen();
void drawLevelSelectScreen(const LevelSelectView& view);
