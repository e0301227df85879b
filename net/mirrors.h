// The server's network mirrors of game objects.
#pragma once
#include <cstdint>
#include <string>

class GameObj;

// The mirrors of the running link, composed by the server thread.
extern GameObj* serverObjects;

// Wraps a new player bolt in a mirror (tag '&').
void mirrorPlayerShot(GameObj* shot);
// Mirrors a new enemy ('$') on a connected server; the mirror then shares it.
void mirrorEnemy(GameObj* enemy);
// Mirrors a new enemy shot ('%') the same way.
void mirrorEnemyShot(GameObj* shot);
// Mirrors a new power-up ('=') on a connected server.
void mirrorPowerUp(GameObj* powerUp);

// At each accept: empties serverObjects and mirrors the two ships and, unless
// the link was already stopped, the boss. The caller holds worldLock.
void startMirrorLink(bool withBoss);
// Composes every mirror's record of this tick and drops the released ones
// (the caller holds worldLock).
void composeAllMirrorRecords();
// The records composed this tick, in list order; only the ships' in the lobby.
std::string collectMirrorRecords(bool lobby);
