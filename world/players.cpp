#include "world/players.h"

void initPlayerMng() {}
void setPlayersFrameDelta(float /*dt*/) {}
void drawPlayerShips() {}
