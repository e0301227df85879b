// The player manager: the two ships, their meshes and constants.
#pragma once
#include <cstdint>

// The speed presets of a run.
extern float playerSpeedFactor;
extern float enemySpeedFactor;

void initPlayerMng();
void setPlayersFrameDelta(float dt);
void drawPlayerShips();
// Where a ship (0 or 1) is on the play plane, in world units.
void getShipPosition(int ship, float& x, float& y);
