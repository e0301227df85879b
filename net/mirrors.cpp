#include "net/mirrors.h"

void mirrorPlayerShot(GameObj* /*shot*/) {}
