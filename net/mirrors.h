// The server's network mirrors of game objects.
#pragma once
#include <cstdint>

class GameObj;

// Wraps a new player bolt in a mirror (tag '&').
void mirrorPlayerShot(GameObj* shot);
// Mirrors a new enemy ('$') on a connected server; the mirror then shares it.
void mirrorEnemy(GameObj* enemy);
// Mirrors a new enemy shot ('%') the same way.
void mirrorEnemyShot(GameObj* shot);
// Mirrors a new power-up ('=') on a connected server.
void mirrorPowerUp(GameObj* powerUp);
