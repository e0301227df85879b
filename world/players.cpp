#include "world/players.h"

PlayerMng playerMng;

void initPlayerMng() {}
void setPlayersFrameDelta(float /*dt*/) {}
void drawPlayerShips() {}
void getShipPosition(int /*ship*/, float& x, float& y) {
  x = 0.0f;
  y = 0.0f;
}
void buildPlayerQuadLists(PlayerMng& /*mng*/) {}
