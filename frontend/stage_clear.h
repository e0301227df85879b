// The wave and area clear screen.
#pragma once
#include <cstdint>

void runStageClearScreen();

extern uint8_t demoEnded;  // the run ended on the stage-clear screen: the credits lead to the game over
