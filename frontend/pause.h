// The pause menu and the pause check.
#pragma once
#include <cstdint>

extern float pauseTimer;        // the screen's fade timer
extern int32_t continuePrompt;  // 1: "Continue to next wave?", 0: the pause menu

void checkPauseRequest();
void runPauseScreen();
