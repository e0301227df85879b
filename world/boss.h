// The boss of the even Mission levels.
#pragma once
#include <cstdint>

#include "world/enemies.h"

enum BossState {
  BS_NONE = 0,
  BS_REQUESTED = 1,
  BS_ENTERING = 2,
  BS_FIGHTING = 3,
  BS_KILLED = -2,
  BS_DYING = -3,
  BS_FINAL_EXPLOSION = -4,
  BS_DEAD = -1,
};

class BossObj : public EnemyObj {
 public:
  BossObj();
  void reset();
  void draw() override;

  int32_t state = BS_NONE;
  float maxHealth = 20.0f;  // health at spawn, for the boss bar
};

void updateBoss();
void updateBossDeath();
