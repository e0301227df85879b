// The pause menu and the pause check.
//
// A pause request during play switches to GS_PAUSED: the update pass then
// leaves the world alone and the draw pass draws the frozen world, the HUD and
// this screen over them. The same screen asks "Continue to next wave?" at the
// start of each Classic B wave from level 2. It runs the menu pattern on its
// own timer, asks for a second press before a row ends the run, and in a
// network game pauses and resumes both machines together through netPhase.
#pragma once
#include <cstdint>

#include "frontend/menu.h"

extern float pauseTimer;  // the screen's fade timer; screenTimer is left alone
extern int32_t continuePrompt;  // 1: "Continue to next wave?", 0: the pause menu
extern float quitArmTimer;  // while above 0 a second press of the quitting row acts

constexpr int kPauseMenuRows = 3;
constexpr int kContinuePromptRows = 2;
constexpr float kQuitArmLength = 120.0f;
// The pause screen goes back to play once its fade-out passes this.
constexpr float kPauseResumeTime = 30.0f;

// Update pass, GS_PLAYING: switches to the pause menu on a pause request.
void checkPauseRequest();
// The screen opens on "Continue to next wave?" (the stage intro asks for it).
void openContinuePrompt();

// What the screen draws this frame, taken after its fade step.
struct PauseView {
  ScreenView screen;  // timer is pauseTimer
  int32_t prompt;     // continuePrompt
  bool quitArmed;     // "Press again to quit" shows
  bool link;          // the network rows replace the local ones
};
// The decisions of one frame: fade, input, the network watch and the resume.
PauseView stepPauseScreen();
void drawPauseScreen(const PauseView& view);

// Ends the run for the title's main menu, as "Return to Title" does (also
// when a network client loses its server during a run).
void leaveRunForTitle();

// The screen function of GS_PAUSED.
void runPauseScreen();
