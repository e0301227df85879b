#include "world/explosions.h"

float particles = 2.0f;
void updateExplosions(float /*dt*/) {}
void drawExplosions(int /*pass*/) {}
void buildExplosionQuads() {}
