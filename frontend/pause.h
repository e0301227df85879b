// The pause menu and the pause check.
#pragma once
#include <cstdint>

void checkPauseRequest();
void runPauseScreen();
