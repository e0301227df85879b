#include "world/ship_effects.h"

int32_t showPlayerMarkers = 0;
#include "world/bolts.h"

void updateExhaustTrails() {}
void drawHitSparks() {}
void drawExhaustTrails() {}
void drawPlayerMarkers() {}
void drawExitEngineFlames() {}
void BoostChargeParticle::draw() {}
