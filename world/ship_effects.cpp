#include "world/ship_effects.h"

#include "world/bolts.h"

void updateExhaustTrails() {}
void drawHitSparks() {}
void drawExhaustTrails() {}
void drawPlayerMarkers() {}
void drawExitEngineFlames() {}
void BoostChargeParticle::draw() {}
