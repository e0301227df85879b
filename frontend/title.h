// The title screen and the attract demo.
//
// The title opens on a blinking "-Press Fire/Enter-" prompt (SP_PRESS_FIRE with
// screenTimer -1); accepting it fades in the main menu. Left alone for 1000
// units the prompt hands over to the attract demo: a world with enemies only,
// three high-score tables fading in and out, and back to the prompt after
// 2000 units or on a button.
#pragma once
#include <cstdint>

#include "frontend/menu.h"

extern float pressFireBlink;     // opacity of the prompt line, 0..1
extern int32_t pressFireRising;  // 1 rising, 0 falling
extern float titleMenuIdle;      // time the main menu has been shown without a move or a choice
extern float attractTimer;       // the prompt's idle time, then the demo's clock
extern int32_t attractStep;      // 0 no table yet; odd a table shows; even from 2 it has faded out

constexpr int kTitleMenuRows = 7;
constexpr float kTitleIdleLimit = 1000.0f;
constexpr float kAttractStart = 1000.0f;
constexpr float kAttractCoverStart = 971.0f;
constexpr float kAttractLength = 2000.0f;
constexpr float kAttractEndCover = 1970.0f;

// What the title draws this frame.
struct TitleView {
  ScreenView screen;
  bool prompt;           // the press-fire stage: the blinking prompt line
  int32_t promptAlpha;
  bool panel;            // the panel is drawn only once the menu has started
  bool menu;             // the seven rows and the cursor
  int32_t menuAlpha;
};

// The decisions of one title frame (blink, accept, fade, input, hand-over).
TitleView stepTitleScreen();
void drawTitleScreen(const TitleView& view);
// Both in the draw pass for GS_TITLE.
void runTitleScreen();

// Update pass, GS_TITLE: counts the prompt's idle time and starts the demo.
void updateTitleIdle();
// Sets up the demo world and switches to GS_ATTRACT.
void startAttractDemo();
// Update pass, GS_ATTRACT, after the enemies.
void updateAttractDemo();
// Draw pass, GS_ATTRACT, after the enemies and the scenery.
void drawAttractOverlay();
