// A run in play for the HUD, pause and clear-screen tests: two ships, a boss,
// one-player Enhanced on level 1, clean keys, pads and sound requests.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "audio/sound.h"
#include "frontend/hud.h"
#include "frontend/menu.h"
#include "frontend/transition.h"
#include "game/dispatch.h"
#include "net/state.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "tests/input_reset.h"
#include "world/boss.h"
#include "world/enemy_manager.h"
#include "world/game_setup.h"
#include "world/players.h"

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedShips = playerMng.players;
    savedBoss = enemyMng.boss;
    resetPlay();
  }
  // The globals as a run in play has them; tests that loop over cases call it again.
  virtual void resetPlay() {
    shipStore.reset(new PlayerObj[2]);
    ships = shipStore.get();
    bossStore.reset(new BossObj);
    playerMng.players = ships;
    enemyMng.boss = bossStore.get();
    resetInput();
    for (auto& r : soundRequests) r = 0;
    transitionIn = transitionOut = 0;
    transitionOutKind = 0;
    transitionOutTime = 0.0f;
    netMode = NM_OFF;
    netPhase = NP_LOBBY;
    gameMode = GM_ENHANCED;
    modeVariant = 0;
    difficulty = DIFF_PILOT;
    playerCount = 1;
    level = 1;
    stageNumber = 1;
    killCount = 0;
    gameState = GS_PLAYING;
    screenDelta = frameDelta = hudDelta = 1.0f;
    screenTimer = 0.0f;
    screenPhase = SP_FADE_IN;
    menuCursor = 1;
    initHudItems();
  }
  void TearDown() override {
    playerMng.players = savedShips;
    enemyMng.boss = savedBoss;
  }

  static bool soundRequested(int id) { return soundRequests[soundRequestIndex(id)] == 1; }

  std::unique_ptr<PlayerObj[]> shipStore;
  std::unique_ptr<BossObj> bossStore;
  PlayerObj* ships = nullptr;
  PlayerObj* savedShips = nullptr;
  BossObj* savedBoss = nullptr;
};
