// Exhaust trails, player markers, hit sparks and the exit engine flames.
#pragma once
#include <cstdint>

void updateExhaustTrails();
void drawHitSparks();
void drawExhaustTrails();
void drawPlayerMarkers();
void drawExitEngineFlames();
