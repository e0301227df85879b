// A clean slate for front-end logic tests: keys, pads, sound requests, the
// screen globals and the transition as they are at start-up.
#pragma once
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "frontend/menu.h"
#include "frontend/transition.h"
#include "game/dispatch.h"
#include "platform/input.h"
#include "tests/input_reset.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetInput();
    clearSounds();
    initScreenTransition();
    transitionIn = 0;  // the start-up uncover is tested on its own
    transitionInTime = 0.0f;
    screenDelta = 1.0f;
    screenTimer = 0.0f;
    screenPhase = SP_FADE_IN;
    screenAlpha = 0;
    panelFade = 0.0f;
    menuCursor = 1;
    nextGameState = GS_TITLE;
    gameState = GS_TITLE;
  }

  static void clearSounds() {
    for (auto& r : soundRequests) r = 0;
  }
  static bool soundRequested(int id) { return soundRequests[soundRequestIndex(id)] == 1; }
  // The screen has finished its fade-in and reads input.
  static void makeActive() {
    screenTimer = kFadeInLength;
    screenPhase = SP_ACTIVE;
    screenAlpha = 255;
  }
  static void press(int key) { keyDown[key] = 1; }
};
