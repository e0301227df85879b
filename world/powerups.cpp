#include "world/powerups.h"

GameObj* powerUps = nullptr;

void initPowerUpMeshes() {}
void updatePowerUps(float /*dt*/) {}
void drawPowerUps() {}
void buildPowerUpLists() {}
