#include "world/players.h"

float playerSpeedFactor = 1.0f;
float enemySpeedFactor = 1.0f;

void initPlayerMng() {}
void setPlayersFrameDelta(float /*dt*/) {}
void drawPlayerShips() {}
void getShipPosition(int /*ship*/, float& x, float& y) {
  x = 0.0f;
  y = 0.0f;
}
