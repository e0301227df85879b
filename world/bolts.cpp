#include "world/bolts.h"

void updatePlayerShots() {}
void updateChargeParticles() {}
void drawPlayerShots() {}
void drawChargeParticles() {}
