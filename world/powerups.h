// Power-ups and extra lives.
#pragma once
#include <cstdint>

void initPowerUpMeshes();
void updatePowerUps(float dt);
void drawPowerUps();
// A destroyed enemy may leave a power-up here.
void dropPowerUp(float x, float y, float z);
// The power-up meshes and glow quad, made while the display lists are built.
void buildPowerUpLists();
