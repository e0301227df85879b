// Ship control, ship states, damage, fly-off and the game-over explosion.
#pragma once
#include <cstdint>

void movePlayers();
void collideShipsWithEnemies();
void updatePlayerDeaths();
void checkCutsceneSkipKey();
void updateFlyOff();
void updateGameOverExplosion();
void drawGameOverDebris();
