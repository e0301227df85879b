// Power-ups and extra lives.
#pragma once
#include <cstdint>

#include "core/objects.h"

class PlayerObj;

extern GameObj* powerUps;
// The ship arrays power-ups drop for and are picked up by; set by the new-game reset.
extern PlayerObj* dropShips;
extern PlayerObj* pickupShips;
// 0 while the lit pass draws the power-ups, 1 during their glow pass.
extern uint8_t powerUpGlowPass;

enum PowerUpKind { PU_SHIELD = 0, PU_POINTS = 1, PU_SPEED = 2, PU_REFIRE = 3, PU_POWER = 4, PU_CHARGE = 5, PU_ARMOR = 6 };
constexpr int kPowerUpKindCount = 7;
constexpr int kPowerUpMeshCount = 12;
// The compiled power-up meshes (0 until the display lists are built) and the glow quad.
extern int32_t powerUpMeshes[kPowerUpMeshCount];
extern int32_t powerUpGlowQuad;

// A power-up drifting left, spinning (rotX) and pulsing until a ship touches it.
class PowerUpObj : public GameObj {
 public:
  PowerUpObj(GameObj*& listRef, int32_t kind, float x, float y, int32_t meshA, int32_t meshB);
  void update(float dt) override;
  void draw() override;
  // Gives the power-up to every flying ship that touches it.
  void checkPickup();

  int32_t kind = PU_SHIELD;
  float pulse = 0.0f;  // 0..0.8: emission and glow size
  int32_t meshA = 0, meshB = 0;
};

void initPowerUpMeshes();
void updatePowerUps(float dt);
void drawPowerUps();
// The lit model of a power-up kind at the current origin, glowing by emission
// and turned by spin (degrees); x, y, z place it for the culling.
void drawPowerUpModel(int32_t kind, float emission, float spin, int32_t meshA, int32_t meshB, float x, float y,
                      float z);
// A destroyed enemy may leave a power-up here.
void dropPowerUp(float x, float y, float z);
// The power-up meshes and glow quad, made while the display lists are built.
void buildPowerUpLists();
// The kind a drop gives for a roll k of 0..99 in the current mode.
int32_t powerUpKindForRoll(int32_t k);
// The two mesh slots of a kind (meshB 0 for kinds with one mesh).
void powerUpMeshesOf(int32_t kind, int32_t& meshA, int32_t& meshB);
// The kind's effect on a ship, without the common 10 points.
void applyPowerUpEffect(PlayerObj& ship, int32_t kind);
// The score above which a ship gets its next extra life.
float extraLifeThreshold(const PlayerObj& ship);
