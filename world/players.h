// The player manager: the two ships, their meshes and constants.
#pragma once
#include <cstdint>

#include "world/objects.h"

constexpr int kShipCount = 2;

// One ship. (The fields the drawing set-up reads; the ship record grows with the player code.)
class PlayerObj : public GameObj {
 public:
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
