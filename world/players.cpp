#include "world/players.h"

void initPlayerMng() {}
void setPlayersFrameDelta(float /*dt*/) {}
void drawPlayerShips() {}
float enemySpeedFactor = 1.0f;
void setPlayerShipsX(float /*x*/) {}
