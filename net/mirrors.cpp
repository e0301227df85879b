#include "net/mirrors.h"

void mirrorPlayerShot(GameObj* /*shot*/) {}
void mirrorEnemy(GameObj* /*enemy*/) {}
void mirrorEnemyShot(GameObj* /*shot*/) {}
void mirrorPowerUp(GameObj* /*powerUp*/) {}
