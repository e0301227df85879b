// Power-ups and extra lives.
#pragma once
#include <cstdint>

void initPowerUpMeshes();
void updatePowerUps(float dt);
void drawPowerUps();
// The power-up meshes and glow quad, made while the display lists are built.
void buildPowerUpLists();
