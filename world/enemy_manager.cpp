#include "world/enemy_manager.h"

EnemyMng enemyMng;

void initEnemyMng() {}
void updateEnemies() {}
void drawEnemies() {}
PlayerObj* enemyTargets = nullptr;
GameObj** enemyBulletList = nullptr;
void clearEnemyLists(EnemyMng& mng) {
  clearObjList(mng.enemies, mng.enemies);
  clearObjList(mng.bullets, mng.bullets);
  mng.squadCount = 0;
  mng.squadKind = 0;
}
void explodeAllEnemies(EnemyMng& /*mng*/) {}
void buildEnemyModels() {}
