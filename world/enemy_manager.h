// The enemy manager: the boss, the enemy and enemy-bullet lists, the enemy
// definitions and the spawn state.
#pragma once
#include <cstdint>

#include "world/objects.h"

struct EnemyMng {
  GameObj* enemies = nullptr;
  GameObj* bullets = nullptr;
  float frameDelta = 1.0f;  // the enemies' step, copied each frame
};

extern EnemyMng enemyMng;

void initEnemyMng();
void updateEnemies();
void drawEnemies();
// The enemy meshes and low-detail lists, made while the display lists are built.
void buildEnemyModels();
