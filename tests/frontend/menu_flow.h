// Helpers for the tests that walk a player through the game-mode, difficulty,
// help and ship-select screens: a fresh game setup and two fresh ships, and
// frame loops that run a screen until its fade-out hands over.
#pragma once
#include <functional>

#include "frontend/help.h"
#include "frontend/level_select.h"
#include "frontend/mode_menu.h"
#include "frontend/ship_select.h"
#include "game/app.h"
#include "screen_fixture.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/stages.h"

class MenuFlowTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (!playerMng.players) initPlayerMng();
    for (int i = 0; i < 2; ++i) {
      PlayerObj& ship = playerMng.players[i];
      ship.shipClass = SC_A1;
      ship.state = PS_NONE;
      ship.meshesDirty = 0;
      ship.x = ship.y = ship.rotX = 0.0f;
    }
    gameMode = GM_ENHANCED;
    modeVariant = 1;
    difficulty = DIFF_PILOT;
    turbo = 0;
    playerCount = 1;
    scoreCategory = 0;
    unlockProgress[0] = -1;
    unlockProgress[1] = 0;
    unlockProgress[2] = 0;
    modeMenuPage = MMP_TOP;
    helpPage = 1;
    helpThenDifficulty = 0;
    helpThenModeMenu = 0;
    levelSelectStart = 0;
    levelSelectChoice = 1;
    shipSelectPlayer = 0;
    quitRequested = 0;
  }

  // Enters a screen in its interactive phase.
  static void enter(int32_t state, int32_t cursor) {
    gameState = state;
    nextGameState = state;
    menuCursor = cursor;
    makeActive();
  }

  // Runs frames of `screen` while it fades out, up to its hand-over; returns the frames taken.
  static int finishFadeOut(const std::function<void()>& screen, int limit = 200) {
    int frames = 0;
    while (screenPhase == SP_FADE_OUT && frames < limit) {
      screen();
      ++frames;
    }
    return frames;
  }

  // One action of player 1's keyboard, then one frame of `screen`.
  static void pressAndStep(int key, const std::function<void()>& screen) {
    press(key);
    screen();
  }
};

inline void modeMenuFrame() { stepModeSelectScreen(); }
inline void helpFrame() { stepHelpScreen(); }
