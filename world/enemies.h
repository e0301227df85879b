// The enemy classes.
#pragma once
#include <cstdint>

#include "world/objects.h"

// The common part of every enemy and of the boss: what collision, scoring,
// drawing and the network read.
class EnemyObj : public GameObj {
 public:
  EnemyObj() : hitFlash(new FlashTimer) {}
  explicit EnemyObj(GameObj*& head) : GameObj(head), hitFlash(new FlashTimer) {}
  ~EnemyObj() override { delete hitFlash; }

  FlashTimer* hitFlash;
  float health = 0.0f;
  bool canFire = false;
  float hitScore = 0.0f;
  float killScore = 0.0f;
  float ramDamage = 0.0f;
  int32_t explosionKind = 1;
  int32_t survivesRam = 0;
  float size = 1.0f;
  int32_t skin = 1;
  int32_t modelVariant = 0;
  unsigned int texture = 0;
  int32_t model = 0;
};
