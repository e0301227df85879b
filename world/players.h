// The player manager: the two ships, their meshes and constants.
#pragma once
#include <cstdint>

void initPlayerMng();
void setPlayersFrameDelta(float dt);
void drawPlayerShips();

extern float enemySpeedFactor;  // scales every enemy speed and the random spawn and fire timing
// Places both ships at x (the attract demo parks them left of the play area).
void setPlayerShipsX(float x);
