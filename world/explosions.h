// Explosions and particle effects.
#pragma once
#include <cstdint>

extern float particles;
// One explosion of a colour kind (1 green, 2 grey, 3 red) at a world position.
void spawnExplosion(float x, float y, float z, int32_t kind, int32_t mode);
void updateExplosions(float dt);
void drawExplosions(int pass);
// One explosion of a colour kind (1 green, 2 grey, 3 red) at a point.
void spawnExplosion(float x, float y, float z, int32_t kind, int32_t mode);
// The explosion quads, made while the display lists are built.
void buildExplosionQuads();
