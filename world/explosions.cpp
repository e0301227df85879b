#include "world/explosions.h"

float particles = 2.0f;
void spawnExplosion(float /*x*/, float /*y*/, float /*z*/, int32_t /*kind*/, int32_t /*mode*/) {}
void updateExplosions(float /*dt*/) {}
void drawExplosions(int /*pass*/) {}
void spawnExplosion(float /*x*/, float /*y*/, float /*z*/, int32_t /*kind*/, int32_t /*mode*/) {}
void buildExplosionQuads() {}
