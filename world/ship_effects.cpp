#include "world/ship_effects.h"

int32_t showPlayerMarkers = 0;

void updateExhaustTrails() {}
void drawHitSparks() {}
void drawExhaustTrails() {}
void drawPlayerMarkers() {}
void drawExitEngineFlames() {}
