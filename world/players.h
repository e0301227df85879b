// The player manager: the two ships, their meshes and constants.
#pragma once
#include <cstdint>

#include "world/objects.h"

enum PlayerState {
  PS_NONE = 0,
  PS_FLY_IN = 1,
  PS_INVULNERABLE = 2,
  PS_ACTIVE = 3,
  PS_EXPLODING = 4,
  PS_RESPAWN_WAIT = 5,
  PS_OUT = 6,  // out of lives with two players
};

enum ShipClass { SC_A1 = 0, SC_A2 = 1, SC_A3 = 2, SC_B1 = 3, SC_B2 = 4, SC_AB1 = 5, SC_AB2 = 6 };

constexpr int kShipCount = 2;

// Until the ships land: the fields of the ship record that others read.
class PlayerObj : public GameObj {
 public:
  int32_t speedLevel = 0;
  int32_t refireLevel = 0;
  int32_t powerLevel = 0;
  int32_t chargeLevel = 0;
  int32_t armorLevel = 0;
  int32_t state = PS_NONE;
  bool lifeRequest = false;
  int32_t shipClass = SC_A1;
  int32_t lives = 0;  // below 0: out
  float health = 0.0f;
  float score = 0.0f;
  int32_t specialAmmo = 0;
  int32_t chainHit = 0;
  int32_t chain = 0;
  float charge = 0.0f;
  float hyperEnergy = 0.0f;  // 0..1000
  int32_t hyperActive = 0;
  float wideBeamTimer = 0.0f, laserTimer = 0.0f, omegaTimer = 0.0f;
  int32_t meshesDirty = 0;  // 1: recompile the model before the next draw
};

struct PlayerMng {
  PlayerObj* players = nullptr;  // exactly two, made at start-up
};

extern PlayerMng playerMng;

void initPlayerMng();
void setPlayersFrameDelta(float dt);
void drawPlayerShips();
// Where a ship (0 or 1) is on the play plane, in world units.
void getShipPosition(int ship, float& x, float& y);
// The ships' shared quads, made while the display lists are built.
void buildPlayerQuadLists(PlayerMng& mng);
