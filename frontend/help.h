// The help pages: pages 1 to 5 explain the game modes, page 6 the difficulty
// levels, page 7 is the closing page shown when the player quits.
#pragma once
#include <cstdint>

#include "frontend/menu.h"

void runHelpScreen();

extern int32_t helpPage;  // 1..7, the page shown
// Set by the game-mode menu: leaving the page goes on to the difficulty menu
// (the first choice of a mode) or back to the mode menu ("more info").
extern uint8_t helpThenDifficulty;
extern uint8_t helpThenModeMenu;

constexpr int32_t kLastHelpPage = 6;  // the title's help steps through 1..6; 7 is the closing page
// The game's web site, shown on the closing page.
extern const char* const gameWebSite;

struct HelpView {
  ScreenView screen;
  int32_t page;
};

// The decisions of one frame (fade, input, hand-over).
HelpView stepHelpScreen();
void drawHelpScreen(const HelpView& view);
