// The game-mode menu: Mission or one of the Survival modes for a local game.
//
// It sets gameMode and modeVariant and leads on to the difficulty menu, to a
// mode's help page (more info, or the first time a mode is chosen) or back to
// the title. Only Campaign and Classic A start in this edition; the other
// entries are shown grey and do nothing.
#pragma once
#include <cstdint>

#include "frontend/menu.h"

void runModeSelectScreen();

// The page the game-mode menu shows; callers set MMP_TOP before they enter it.
enum ModeMenuPage { MMP_SURVIVAL = 1, MMP_MISSION = 2, MMP_TOP = 3 };
extern int32_t modeMenuPage;

// Rows of a page, "Back" included.
int32_t modeMenuRows(int32_t page);

// What the menu draws this frame: the page and cursor before its input acted.
struct ModeMenuView {
  ScreenView screen;
  int32_t page;
};

// The decisions of one frame (fade, input, hand-over).
ModeMenuView stepModeSelectScreen();
void drawModeSelectScreen(const ModeMenuView& view);
