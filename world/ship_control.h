// Ship control, ship states, damage, fly-off and the game-over explosion.
#pragma once
#include <cstdint>

#include "platform/input.h"
#include "world/players.h"

// The control record a ship reads: its own; on a server ship 1 reads the
// remote client's record, on a client the local ship 1 reads record 0.
ControlState& shipControls(int32_t index);
// A fire button counts as pressed when its bound key is down and the ship is
// ship 0, or when the control record has it.
bool isFire1Pressed(const PlayerObj& ship, const ControlState& control);
bool isFire2Pressed(const PlayerObj& ship, const ControlState& control);

void movePlayers();
// One ship's movement from a control record.
void moveLocalShip(PlayerObj& ship, const ControlState& control);
void checkCutsceneSkipKey();
void damagePlayer(PlayerObj& ship, float damage, float knockback, float hitTime);
void collideShipsWithEnemies();
void updatePlayerDeaths();
// Two players: a ship out of lives that asked gets one from its partner.
void checkLifeRequests(PlayerMng& mng);
void startPlayerFlyIn(PlayerObj& ship);
// The server's fly-in event for the second ship, from the client thread, which holds worldLock.
void startPeerShipFlyIn();
void updateFlyOff();
void updateGameOverExplosion();
// Frees the first ship's debris list.
void clearGameOverDebris();
void drawGameOverDebris();
