// The wave and area clear screen.
//
// After every second level the ships fly off and this screen reports the
// cleared wave or area over the menu tunnel. Fire boosts the ships away in an
// accelerating exit; the picture fades to white and the game moves on. In this
// edition the run ends here: the credits follow, then the game-over screen.
#pragma once
#include <cstdint>

#include "frontend/menu.h"

extern uint8_t demoEnded;  // the run ended on the stage-clear screen: the credits lead to the game over

constexpr float kExitEnd = 85.0f;
// The exit starts once the fade-out has run its ten units.
constexpr float kExitStart = 30.0f;

// One centred line of the panel.
struct ClearLine {
  float v;
  TextColour colour;
  const char* text;
};
constexpr int kMaxClearLines = 8;
// The heading's format, with the stage number.
const char* stageClearHeading();
// The lines under the heading for this mode, variant, level and difficulty.
int stageClearLines(ClearLine lines[kMaxClearLines]);

// The decisions of one frame: fade, accept, exit animation and hand-over.
ScreenView stepStageClearScreen();
void drawStageClearScreen(const ScreenView& view);

// The screen function of GS_STAGE_CLEAR.
void runStageClearScreen();
