#include "world/enemy_shots.h"

void drawEnemyBullets(GameObj* /*list*/, int /*pass*/) {}
