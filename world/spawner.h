// The random enemy spawner, the random enemy fire and Classic's escape rule.
#pragma once
#include <cstdint>

void updateEnemyFire();
