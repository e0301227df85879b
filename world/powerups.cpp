#include "world/powerups.h"

void initPowerUpMeshes() {}
void updatePowerUps(float /*dt*/) {}
void drawPowerUps() {}
void dropPowerUp(float /*x*/, float /*y*/, float /*z*/) {}
void buildPowerUpLists() {}
