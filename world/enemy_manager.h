// The enemy manager: the boss, the enemy and enemy-bullet lists, the enemy
// definitions and the spawn state.
#pragma once
#include <cstdint>

#include "world/objects.h"

class BossObj;

struct EnemyMng {
  BossObj* boss = nullptr;  // owned, made at start-up
  GameObj* enemies = nullptr;
  GameObj* bullets = nullptr;
  float frameDelta = 1.0f;  // the enemies' step, copied each frame
  int32_t squadKind = 0;    // the squad being spawned
  int32_t squadCount = 0;   // members of that squad still to come
};

extern EnemyMng enemyMng;

void initEnemyMng();
void updateEnemies();
void drawEnemies();
// The enemy meshes and low-detail lists, made while the display lists are built.
void buildEnemyModels();
