// Player bolts, charging and charge particles.
#pragma once
#include <cstdint>

void updatePlayerShots();
void updateChargeParticles();
void drawPlayerShots();
void drawChargeParticles();
