// Player bolts, charging and charge particles.
#pragma once
#include <cstdint>

#include "core/objects.h"
#include "platform/input.h"
#include "world/players.h"

enum BoltKind { BK_NORMAL = 1, BK_CHARGE = 2, BK_SUPER = 3 };
enum ChargeParticleKind { CPK_WEAPON = 1, CPK_BOOST = 2 };

// The charge needed for a charge bolt and for a super charge bolt.
constexpr float kChargeBoltLevel = 60.0f;
constexpr float kSuperChargeLevel = 120.0f;

// A bolt flying to the right; trades its power against the health of what it hits.
class PlayerProjectile : public GameObj {
 public:
  PlayerProjectile(float x, GameObj*& listRef, int32_t owner, float y, float power, int32_t kind, int32_t mesh,
                   int32_t glowMesh);
  ~PlayerProjectile() override;
  void update(float dt) override;
  void draw() override;
  void emitTrail(float dt);

  float power = 0.0f;
  int32_t kind = BK_NORMAL;
  float animPhase = 0.0f;
  int32_t owner = 0;
  GameObj* trail = nullptr;
  float trailTimer = 0.0f;
  float trailPeriod = 0.0f;  // 1 / (particles x 1.5); infinite with particles off
  int32_t mesh = 0;
  int32_t glowMesh = 0;
};

// One fading dot of a bolt's trail.
class BulletParticle : public GameObj {
 public:
  BulletParticle(GameObj*& listRef, float x, float y, int32_t kind, int32_t mesh);
  void update(float dt) override;
  void draw() override;

  float fade = 0.5f;
  int32_t kind = BK_NORMAL;
  uint8_t alpha = 255;
  int32_t mesh = 0;
};

// A particle flying from its shell into the centre; base of the two kinds.
class ChargeParticle : public GameObj {
 public:
  void update(float dt) override;

  float distance = 0.0f;
  float speed = 0.0f;
  float jitter = 0.0f;  // -1..0.98
  float dirX = 0.0f, dirY = 0.0f, dirZ = 0.0f;
  float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f;
  int32_t mesh = 0;

 protected:
  ChargeParticle(GameObj*& listRef, float distance, float speed, int32_t mesh);
};

// Streams into a charging ship; drawn by drawChargeParticles.
class WeaponChargeParticle : public ChargeParticle {
 public:
  WeaponChargeParticle(GameObj*& listRef, float distance, float speed, int32_t mesh);
};

// The exit-boost particles of the stage-clear screen.
class BoostChargeParticle : public ChargeParticle {
 public:
  BoostChargeParticle(GameObj*& listRef, int32_t player, float distance, float speed, int32_t mesh);
  void draw() override;

  int32_t player = 0;
};

// The animated-shot texture frame (0..2) of a phase 0..6.
int animFrame(float phase);
// A phase moved on by dt, wrapped back into 0..6.
float advanceAnimPhase(float phase, float dt);
// The texture slots of the animated shot, and of its mask, at a phase.
int32_t shotTexture(float phase);
int32_t shotMaskTexture(float phase);
// The added colour of a bolt of this kind, by its owner for the normal bolt.
void setBoltColour(int32_t kind, int32_t owner);
// Request -1 on the charge-up sound: stops it.
void stopChargeSound();

void updatePlayerShots();
void updatePlayerFiring(PlayerObj& ship, const ControlState& control);
// The charge a ship can build: 60 for the light classes and on levels 1 and 2
// outside Blitz, 120 otherwise.
float chargeCap(const PlayerObj& ship);
// The hit tests of one ship's bolts against the enemies and the boss.
void hitTestPlayerShots(PlayerObj& ship);
void spawnChargeParticles(PlayerObj& ship, float radius, float speed, int32_t kind);
void updateChargeParticles();
void drawPlayerShots();
void drawChargeParticles();
