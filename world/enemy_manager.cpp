#include "world/enemy_manager.h"

EnemyMng enemyMng;

void initEnemyMng() {}
void updateEnemies() {}
void drawEnemies() {}
void buildEnemyModels() {}
