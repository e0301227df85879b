// The player manager: the two ships, their meshes and constants.
#pragma once
#include <cstdint>

void initPlayerMng();
void setPlayersFrameDelta(float dt);
void drawPlayerShips();
// Where a ship (0 or 1) is on the play plane, in world units.
void getShipPosition(int ship, float& x, float& y);

extern float enemySpeedFactor;  // scales every enemy speed and the random spawn and fire timing
// Places both ships at x (the attract demo parks them left of the play area).
void setPlayerShipsX(float x);
