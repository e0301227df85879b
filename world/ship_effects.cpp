#include "world/ship_effects.h"

void updateExhaustTrails() {}
void drawHitSparks() {}
void drawExhaustTrails() {}
void drawPlayerMarkers() {}
void drawExitEngineFlames() {}
int32_t showPlayerMarkers = 0;
