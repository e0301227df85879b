#include "world/ship_control.h"

void movePlayers() {}
void collideShipsWithEnemies() {}
void updatePlayerDeaths() {}
void checkCutsceneSkipKey() {}
void updateFlyOff() {}
void updateGameOverExplosion() {}
void drawGameOverDebris() {}
void damagePlayer(PlayerObj& /*ship*/, float /*damage*/, float /*knockback*/, float /*hitTime*/) {}
