// The enemy manager: the boss, the enemy and enemy-bullet lists, the enemy
// definitions and the spawn state.
#pragma once
#include <cstdint>

#include "world/objects.h"

class BossObj;
class PlayerObj;

struct EnemyMng {
  BossObj* boss = nullptr;  // owned, made at start-up
  GameObj* enemies = nullptr;
  GameObj* bullets = nullptr;
  float frameDelta = 1.0f;  // the enemies' step, copied each frame
  float spawnTimer = 0.0f;
  PlayerObj* players = nullptr;
  float fireTimer = 30.0f;
  int32_t squadKind = 0;    // the squad being spawned
  int32_t squadCount = 0;   // members of that squad still to come
};

extern EnemyMng enemyMng;
// The ships that enemies aim at, and the list custom enemies fire into; set by the new-game reset.
extern PlayerObj* enemyTargets;
extern GameObj** enemyBulletList;

void clearEnemyLists(EnemyMng& mng);
void explodeAllEnemies(EnemyMng& mng);

void initEnemyMng();
void updateEnemies();
void drawEnemies();
// The enemy meshes and low-detail lists, made while the display lists are built.
void buildEnemyModels();
