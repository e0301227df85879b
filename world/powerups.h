// Power-ups and extra lives.
#pragma once
#include <cstdint>

void initPowerUpMeshes();
void updatePowerUps(float dt);
void drawPowerUps();
// A destroyed enemy may leave a power-up here.
void dropPowerUp(float x, float y, float z);
