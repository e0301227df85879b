// The player manager: the two ships, their meshes and constants.
#pragma once
#include <cstdint>

#include "world/objects.h"

constexpr int kShipCount = 2;

// One ship. (The fields the drawing set-up and the stage logic read; the ship record grows with the player code.)
class PlayerObj : public GameObj {
 public:
  int32_t hyperActive = 0;
  float wideBeamTimer = 0.0f, laserTimer = 0.0f, omegaTimer = 0.0f;
  int32_t meshesDirty = 0;  // 1: recompile the model before the next draw
  int32_t lives = 0;
  int32_t specialAmmo = 0;
  float charge = 0.0f;
  float score = 0.0f;
};

struct PlayerMng {
  PlayerObj* players = nullptr;  // exactly two, made at start-up
  float blastSize = 0.0f;        // the final explosion; 0 when none has started
};

extern PlayerMng playerMng;
// The speed presets of a run.
extern float playerSpeedFactor;
extern float enemySpeedFactor;

void initPlayerMng();
void setPlayersFrameDelta(float dt);
void drawPlayerShips();
void newGame(PlayerMng& mng, int32_t category);
// Switches hyper mode off and takes its bonuses back off the multipliers.
void endHyperMode(PlayerObj& ship);
// The ships taking part: the first playerCount records.
int32_t playedShipCount();
// Where a ship (0 or 1) is on the play plane, in world units.
void getShipPosition(int ship, float& x, float& y);
// The ships' shared quads, made while the display lists are built.
void buildPlayerQuadLists(PlayerMng& mng);
