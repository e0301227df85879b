#include "world/powerups.h"

void initPowerUpMeshes() {}
void updatePowerUps(float /*dt*/) {}
void drawPowerUps() {}
void buildPowerUpLists() {}
