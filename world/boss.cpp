#include "world/boss.h"

void BossObj::reset() { state = BS_NONE; }
