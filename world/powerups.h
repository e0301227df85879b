// Power-ups and extra lives.
#pragma once
#include <cstdint>

#include "world/objects.h"

extern GameObj* powerUps;

void initPowerUpMeshes();
void updatePowerUps(float dt);
void drawPowerUps();
