// The player manager: the two ships, their meshes and constants.
#pragma once
#include <cstdint>

#include "world/objects.h"

constexpr int kShipCount = 2;

enum PlayerState {
  PS_FLY_IN = 1,
  PS_INVULNERABLE = 2,
  PS_ACTIVE = 3,
  PS_EXPLODING = 4,
  PS_RESPAWN_WAIT = 5,
  PS_OUT = 6,
};

// One ship: x, y and rotX of the GameObj part are its position and roll.
// (The fields the drawing set-up and the enemies read; the record grows with the player code.)
class PlayerObj : public GameObj {
 public:
  int32_t state = 0;
  int32_t lives = 0;
  float health = 0.0f;
  float score = 0.0f;
  int32_t hyperActive = 0;
  float wideBeamTimer = 0.0f, laserTimer = 0.0f, omegaTimer = 0.0f;
  int32_t hullMesh = 0;
  int32_t meshesDirty = 0;  // 1: recompile the model before the next draw
};

struct PlayerMng {
  PlayerObj* players = nullptr;  // exactly two, made at start-up
};

extern PlayerMng playerMng;
// The speed presets of a run.
extern float enemySpeedFactor;

void initPlayerMng();
void setPlayersFrameDelta(float dt);
void drawPlayerShips();
// Where a ship (0 or 1) is on the play plane, in world units.
void getShipPosition(int ship, float& x, float& y);
// The ships' shared quads, made while the display lists are built.
void buildPlayerQuadLists(PlayerMng& mng);
