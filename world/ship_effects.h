// Exhaust trails, player markers, hit sparks and the exit engine flames.
#pragma once
#include <cstdint>

extern int32_t showPlayerMarkers;  // 1: markers on the ships even with one player

void updateExhaustTrails();
void drawHitSparks();
void drawExhaustTrails();
void drawPlayerMarkers();
void drawExitEngineFlames();
