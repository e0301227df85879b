#include "world/players.h"

#include "world/game_setup.h"

PlayerMng playerMng;
float playerSpeedFactor = 1.0f;
float enemySpeedFactor = 1.0f;

void initPlayerMng() {}
void setPlayersFrameDelta(float /*dt*/) {}
void drawPlayerShips() {}
void getShipPosition(int /*ship*/, float& x, float& y) {
  x = 0.0f;
  y = 0.0f;
}
void newGame(PlayerMng& /*mng*/, int32_t /*category*/) {}
void endHyperMode(PlayerObj& ship) { ship.hyperActive = 0; }
int32_t playedShipCount() { return playerCount < 2 ? 1 : 2; }
void buildPlayerQuadLists(PlayerMng& /*mng*/) {}
