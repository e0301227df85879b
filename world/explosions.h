// Explosions and particle effects.
#pragma once
#include <cstdint>

extern float particles;
void updateExplosions(float dt);
void drawExplosions(int pass);
// The explosion quads, made while the display lists are built.
void buildExplosionQuads();
