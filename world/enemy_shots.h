// Enemy projectiles.
#pragma once
#include <cstdint>
#include "world/objects.h"

void drawEnemyBullets(GameObj* list, int pass);
