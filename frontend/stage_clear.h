// The wave and area clear screen.
#pragma once
#include <cstdint>

// The fly-off's timer, then the stage-clear screen's exit animation progress.
extern float flyOffTimer;

void runStageClearScreen();
