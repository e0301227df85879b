// Power-ups and extra lives.
#pragma once
#include <cstdint>

void initPowerUpMeshes();
void updatePowerUps(float dt);
void drawPowerUps();
