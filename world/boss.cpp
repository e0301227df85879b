#include "world/boss.h"

BossObj::BossObj() { reset(); }
void BossObj::reset() {}
void BossObj::draw() {}
void updateBoss() {}
void updateBossDeath() {}
