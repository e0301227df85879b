// Enemy projectiles: the shots of the enemies and the boss.
#pragma once
#include <cstdint>

#include "core/objects.h"
#include "world/tracks.h"

class PlayerObj;

class EnemyProjectile : public GameObj {
 public:
  // vx flies left when positive. A nonzero aimSpeed ignores the velocity
  // given and heads for a ship at that speed.
  EnemyProjectile(GameObj*& list, float x, float y, float z, float vx, float vy, float vz, float homingX,
                  float homingY, float homingZ, float aimSpeed, float size, float growth, float lifetime,
                  float damage, PlayerObj* players, int32_t model);
  void update(float dt) override;
  void draw() override;
  void collideWithPlayers();
  bool isHoming() const { return homing[0] != 0.0f || homing[1] != 0.0f || homing[2] != 0.0f; }

  float size = 0.0f;
  float damage = 0.0f;
  Pose trail[4];  // recorded positions, newest first
  float velocityY = 0.0f;
  float velocityX = 0.0f;  // leftward
  float velocityZ = 0.0f;
  int32_t target = 0;
  float trailTimer = 0.0f;
  float homing[3] = {0.0f, 0.0f, 0.0f};
  float growth = 0.0f;
  float lifetime = 0.0f;
  float aimSpeed = 0.0f;
  PlayerObj* players = nullptr;
  int32_t model = 0;
};

// Shots drawn so far this frame, and the total of the previous frame.
extern int32_t enemyShotsDrawn;
extern int32_t enemyShotsDrawnLast;

// Trail copies left out per shot, by the shots drawn in the previous frame.
int32_t trailDropCount(int32_t shotsDrawnLast);
void drawEnemyProjectile(const EnemyProjectile& shot, int32_t dropCount);
// Pass 1 draws the shots behind the play plane (z <= -1), pass 2 the others.
void drawEnemyBullets(GameObj* list, int pass);
