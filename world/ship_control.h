// Ship control, ship states, damage, fly-off and the game-over explosion.
#pragma once
#include <cstdint>

class PlayerObj;

void movePlayers();
// A shot or a ramming enemy hits a ship.
void damagePlayer(PlayerObj& ship, float damage, float knockback, float hitTime);
void collideShipsWithEnemies();
void updatePlayerDeaths();
void checkCutsceneSkipKey();
void updateFlyOff();
void updateGameOverExplosion();
void drawGameOverDebris();
