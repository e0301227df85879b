// A clean world for the ship tests: one or two fresh ships, no enemies, no
// keys, no network, and every sound request cleared.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "audio/sound.h"
#include "game/dispatch.h"
#include "net/state.h"
#include "platform/input.h"
#include "tests/input_reset.h"
#include "world/bolts.h"
#include "world/boss.h"
#include "world/cutscenes.h"
#include "world/enemy_manager.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/players.h"
#include "world/shake.h"
#include "world/ship_control.h"

// A bare enemy for the collision tests.
class TestEnemy : public EnemyObj {
 public:
  TestEnemy(float x0, float y0, float health0, float size0 = 1.0f) : EnemyObj(enemyMng.enemies) {
    x = x0;
    y = y0;
    health = health0;
    size = size0;
    hitScore = 1.0f;
    killScore = 10.0f;
    ramDamage = 20.0f;
  }
};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!playerMng.players) initPlayerMng();
    gameMode = GM_ENHANCED;
    modeVariant = 0;
    difficulty = DIFF_PILOT;
    turbo = 0;
    level = 1;
    killCount = 0;
    netMode = NM_OFF;
    netEvents.clear();
    gameState = GS_PLAYING;
    introCutsceneRequest = 0;
    levelScriptActive = 0;
    particles = 2.0f;
    shakeTimer = 0.0f;
    resetInput();
    clearSounds();
    clearObjList(enemyMng.enemies, enemyMng.enemies);
    clearObjList(enemyMng.bullets, enemyMng.bullets);
    startRun(1);
  }

  void TearDown() override {
    clearObjList(enemyMng.enemies, enemyMng.enemies);
    clearObjList(enemyMng.bullets, enemyMng.bullets);
    for (int i = 0; i < 2; ++i) {
      PlayerObj& s = playerMng.players[i];
      clearObjList(s.shots, s.shots);
      clearObjList(s.weaponChargeParticles, s.weaponChargeParticles);
    }
    clearGameOverDebris();
    enemyMng.boss = nullptr;
  }

  // A new run with one or two class-A3 ships, as the difficulty menu leaves them.
  void startRun(int players) {
    playerCount = players;
    for (int i = 0; i < 2; ++i) {
      ship(i).shipClass = SC_A3;
      ship(i).state = PS_OUT;
      ship(i).knockback = 0.0f;  // the fly-in clears it in play; these ships skip the fly-in
    }
    playerMng.blastSize = 0.0f;
    newGame(playerMng, scoreCategory);
    setPlayersFrameDelta(1.0f);
  }

  static PlayerObj& ship(int i) { return playerMng.players[i]; }

  static void clearSounds() {
    for (auto& r : soundRequests) r = 0;
  }
  static int32_t sound(int id) { return soundRequests[soundRequestIndex(id)]; }

  static int countList(const GameObj* head) {
    int n = 0;
    for (; head; head = head->next) ++n;
    return n;
  }
  static int countAlive(const GameObj* head) {
    int n = 0;
    for (; head; head = head->next) n += head->alive == 1 ? 1 : 0;
    return n;
  }
};
