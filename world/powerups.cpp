#include "world/powerups.h"

GameObj* powerUps = nullptr;
PlayerObj* dropShips = nullptr;
PlayerObj* pickupShips = nullptr;

void initPowerUpMeshes() {}
void updatePowerUps(float /*dt*/) {}
void drawPowerUps() {}
void dropPowerUp(float /*x*/, float /*y*/, float /*z*/) {}
void buildPowerUpLists() {}
