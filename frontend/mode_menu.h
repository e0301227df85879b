// The game-mode menu.
#pragma once
#include <cstdint>

void runModeSelectScreen();

// The page the game-mode menu shows; callers set MMP_TOP before they enter it.
enum ModeMenuPage { MMP_SURVIVAL = 1, MMP_MISSION = 2, MMP_TOP = 3 };
extern int32_t modeMenuPage;
