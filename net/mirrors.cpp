#include "net/mirrors.h"

void mirrorEnemy(GameObj* /*enemy*/) {}
void mirrorEnemyShot(GameObj* /*shot*/) {}
