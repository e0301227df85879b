// The quit question and the credits.
//
// The quit question can be opened from the title menu, the pause menu and the
// game-over screen; the caller leaves the state to return to in nextGameState.
// Its "Yes" shows the closing help page, whose exit ends the program. The
// credits return to the title menu, or, at the end of a run, go on to the
// game-over screen.
#pragma once
#include <cstdint>

#include "frontend/menu.h"

constexpr int kQuitRows = 2;  // "No", "Yes"
constexpr int32_t kClosingHelpPage = 7;
constexpr int32_t kTitleQuitRow = 7;
constexpr int32_t kTitleCreditsRow = 6;
constexpr int32_t kPauseQuitRow = 3;  // also the game-over screen's

// One line of the credits page: its layout position and text.
struct CreditsLine {
  float u;
  float v;
  const char* text;
};
extern const CreditsLine creditsLines[];
extern const int creditsLineCount;

// The decisions of one frame; the screen then draws the returned view.
ScreenView stepQuitScreen();
ScreenView stepCreditsScreen();
void drawQuitScreen(const ScreenView& view);
void drawCreditsScreen(const ScreenView& view);

void runQuitScreen();
void runCreditsScreen();
