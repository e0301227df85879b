// The player manager: the two ships, their meshes and constants.
#pragma once
#include <cstdint>

void initPlayerMng();
void setPlayersFrameDelta(float dt);
void drawPlayerShips();
