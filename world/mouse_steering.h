// Mouse players: their ships steered towards the pointer during play, and
// what the mouse buttons fire.
#pragma once
#include <cstdint>

#include "platform/input.h"

extern float cursorAngle;       // spin of the steering cursor, degrees
extern int32_t lastSteeringState;

// Play and the stage intro, where the pointer steers.
bool isSteeringState(int32_t state);
// Steers the mouse players' ships towards the pointer during play.
void updateMouseSteering();
// Sets player i's direction flags towards the pointer at (pointerX, pointerY).
void steerShipToPointer(int player, int pointerX, int pointerY);

// A mouse button pressed (down) or let go, for the mouse players in play and
// on the stage-clear screen; handed to the input as its mouse-button action.
void applyMouseButton(int button, bool down);

// Player 1 uses the mouse, or player 2 does in a local two-player game.
bool mousePlayerExists();
// Window pixels to the play plane's world units at the ships' depth.
void pointerToWorld(int pointerX, int pointerY, float& worldX, float& worldY);
// The direction flags that steer a ship at (shipX, shipY) towards (targetX, targetY).
void steerTowards(ControlState& controls, float shipX, float shipY, float targetX, float targetY);
