#include "net/mirrors.h"

#include "world/objects.h"

GameObj* serverObjects = nullptr;

void mirrorPlayerShot(GameObj* /*shot*/) {}
void mirrorEnemy(GameObj* /*enemy*/) {}
void mirrorEnemyShot(GameObj* /*shot*/) {}
void mirrorPowerUp(GameObj* /*powerUp*/) {}

void startMirrorLink(bool /*withBoss*/) { clearObjList(serverObjects, serverObjects); }
void composeAllMirrorRecords() {}
std::string collectMirrorRecords(bool /*lobby*/) { return std::string(); }
