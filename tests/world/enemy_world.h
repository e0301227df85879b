// A small world for the enemy tests: two ships, the enemy lists, a seeded
// generator and the game setup of a one-player Enhanced run on Pilot.
#pragma once
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "core/random.h"
#include "game/dispatch.h"
#include "net/state.h"
#include "render/simple_models.h"
#include "world/boss.h"
#include "world/enemies.h"
#include "world/enemy_manager.h"
#include "world/enemy_shots.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/players.h"

class EnemyWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    seedRandom(12345);
    gameMode = GM_ENHANCED;
    modeVariant = 0;
    difficulty = DIFF_PILOT;
    playerCount = 1;
    level = 1;
    gameState = GS_PLAYING;
    netMode = NM_OFF;
    models = 1;
    levelScriptActive = 0;
    enemySpeedFactor = 1.0f;
    for (PlayerObj& ship : ships) {
      ship.x = -8.0f;
      ship.y = 0.0f;
      ship.z = 0.0f;
      ship.state = PS_ACTIVE;
      ship.lives = 3;
      ship.score = 0.0f;
    }
    ships[1].state = PS_OUT;
    clearEnemyLists(enemyMng);
    if (enemyMng.boss != &boss) savedBoss = enemyMng.boss;  // SetUp may run again in a test
    if (!enemyMng.boss) enemyMng.boss = &boss;
    enemyMng.boss->state = BS_NONE;
    enemyMng.players = ships;
    enemyMng.spawnTimer = 0.0f;
    enemyMng.fireTimer = 30.0f;
    enemyMng.dt = 1.0f;
    enemyTargets = ships;
    enemyBulletList = &enemyMng.bullets;
    clearSounds();
  }

  void TearDown() override {
    clearEnemyLists(enemyMng);
    enemyTargets = nullptr;
    enemyBulletList = nullptr;
    enemyMng.players = nullptr;
    enemyMng.boss = savedBoss;  // never left pointing into this fixture once it is freed
  }

  static void clearSounds() {
    for (auto& request : soundRequests) request = 0;
  }
  static bool soundRequested(int id) { return soundRequests[soundRequestIndex(id)] == 1; }

  static int countList(const GameObj* head) {
    int n = 0;
    for (; head; head = head->next) ++n;
    return n;
  }

  // Two ships in play.
  void twoPlayers() {
    playerCount = 2;
    ships[1].state = PS_ACTIVE;
    ships[1].y = 3.0f;
  }

  PlayerObj ships[2];
  BossObj boss;
  BossObj* savedBoss = nullptr;
};
