#include "world/spawner.h"

void updateEnemyFire() {}
