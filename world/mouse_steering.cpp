/*
 * Turns the mouse into the same control flags that the ships' other input sets. Each update in a
 * steering state compares a mouse player's ship position with the pointer in world units and
 * rewrites the four direction flags, while button events set the fire flags separately. Both
 * halves share playerControls, and lastSteeringState carries the last seen state between updates
 * so that leaving play clears the flags.
 */
#include "world/mouse_steering.h"

#include "core/game_state.h"
#include "core/net_link.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "world/game_setup.h"
#include "world/players.h"

float cursorAngle = 0.0f;
int32_t lastSteeringState = 0;

namespace {

// How far the ship may be from the pointer before it is steered.
constexpr float kSteerSlack = 0.15f;
constexpr float kCursorSpin = 4.0f;

void clearMousePlayerFlags() {
  for (int i = 0; i < playerCount && i < 2; ++i) {
    ControlState& c = playerControls[i];
    if (!isMousePlayer(c)) continue;
    c.up = c.down = c.left = c.right = false;
    c.fire1 = c.fire2 = c.fire3 = c.pause = false;
  }
}

}  // namespace

bool isSteeringState(int32_t state) { return state == GS_PLAYING || state == GS_STAGE_INTRO; }

bool mousePlayerExists() {
  return isMousePlayer(playerControls[0]) ||
         (isMousePlayer(playerControls[1]) && playerCount == 2 && netMode == NM_OFF);
}

void updateMouseSteering() {
  if (mousePlayerExists() && isSteeringState(gameState)) {
    cursorAngle += kCursorSpin * frameDelta;
    if (cursorAngle > 360.0f) cursorAngle -= 360.0f;
    lastSteeringState = gameState;
    for (int i = 0; i < playerCount && i < 2; ++i)
      if (isMousePlayer(playerControls[i])) steerShipToPointer(i, mouseX, mouseY);
    return;
  }
  // Steering refreshes lastSteeringState on each pass, so the first pass outside it sees a
  // difference; later passes in the same state leave the flags alone.
  if (gameState != lastSteeringState) {
    // Once, when play is left: a toggled fire must not carry into the menus.
    lastSteeringState = gameState;
    clearMousePlayerFlags();
  }
}

// Window pixels run down from the top, world y runs up, hence h - pointerY. In a 1600 by 900
// window x spans -16 to 16 and y -8 to 8, so pixel (1200, 225) becomes (8, 4). A size of zero or
// less counts as 1 to avoid dividing by zero.
void pointerToWorld(int pointerX, int pointerY, float& worldX, float& worldY) {
  const float w = static_cast<float>(windowWidth > 0 ? windowWidth : 1);
  const float h = static_cast<float>(windowHeight > 0 ? windowHeight : 1);
  const float aspect = w / h;
  worldX = pointerX / w * (18.0f * aspect) - 9.0f * aspect;
  worldY = (h - pointerY) / h * 16.0f - 8.0f;
}

// Within the slack on an axis both its flags end up false, which keeps the ship from jittering
// around the pointer. With the target at x 2, a ship at 2.1 rests and one at 2.2 goes left.
void steerTowards(ControlState& c, float shipX, float shipY, float targetX, float targetY) {
  if (shipX > targetX + kSteerSlack) {
    c.left = true;
    c.right = false;
  } else {
    c.left = false;
    c.right = shipX < targetX - kSteerSlack;
  }
  if (shipY > targetY + kSteerSlack) {
    c.down = true;
    c.up = false;
  } else {
    c.down = false;
    c.up = shipY < targetY - kSteerSlack;
  }
}

void steerShipToPointer(int player, int pointerX, int pointerY) {
  float targetX = 0.0f, targetY = 0.0f;
  pointerToWorld(pointerX, pointerY, targetX, targetY);
  // A client flies the second ship.
  const int ship = netMode == NM_CLIENT ? 1 : player;
  float shipX = 0.0f, shipY = 0.0f;
  getShipPosition(ship, shipX, shipY);
  // On a client the position is ship 1's, but the flags still go to the local player's own
  // controls.
  steerTowards(playerControls[player], shipX, shipY, targetX, targetY);
}

void applyMouseButton(int button, bool down) {
  if (gameState != GS_PLAYING && gameState != GS_STAGE_INTRO && gameState != GS_STAGE_CLEAR) return;
  // In Classic, and on the stage-clear screen, the buttons are held; elsewhere
  // a click toggles continuous fire (left) or charging (right), one at a time.
  const bool held = gameMode == GM_CLASSIC || gameState == GS_STAGE_CLEAR;
  for (int i = 0; i < playerCount && i < 2; ++i) {
    ControlState& c = playerControls[i];
    if (!isMousePlayer(c)) continue;
    switch (button) {
      case MB_LEFT:
        if (held) {
          c.fire1 = down;
        } else if (down) {
          // Only the press toggles; the release changes nothing. Clearing fire2 first keeps the
          // two from being on together.
          c.fire2 = false;
          c.fire1 = !c.fire1;
        }
        break;
      case MB_RIGHT:
        if (held) {
          c.fire2 = down;
        } else if (down) {
          c.fire1 = false;
          c.fire2 = !c.fire2;
        }
        break;
      case MB_MIDDLE: c.fire3 = down; break;
      default: break;
    }
  }
}
