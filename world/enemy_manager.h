// The enemy manager: the boss, the enemy and enemy-bullet lists, the enemy
// definitions and the spawn state.
#pragma once
#include <cstdint>

#include "world/objects.h"

struct EnemyMng {
  GameObj* enemies = nullptr;
  GameObj* bullets = nullptr;
  float frameDelta = 1.0f;  // the enemies' step, copied each frame
  float spawnTimer = 0.0f;  // time until the next random spawn or level-file record
};

extern EnemyMng enemyMng;

void initEnemyMng();
void updateEnemies();
void drawEnemies();
