// The wave and area clear screen.
#pragma once
#include <cstdint>

// The fly-off's timer, then the stage-clear screen's exit animation progress.
extern float flyOffTimer;

void runStageClearScreen();

extern uint8_t demoEnded;  // the run ended on the stage-clear screen: the credits lead to the game over
