// The controls screen and the key capture.
//
// The controls screen chooses each player's device (player 1 always has the
// keyboard; a joystick or the mouse can be added; player 2 can be disabled),
// shows the joystick buttons of the four actions, which it captures from the
// buttons held while the cursor rests on their row, and the eight keyboard
// bindings. "Setup Keyboard" starts the key capture, which records the eight
// bindings one after the other from the next keys pressed.
#pragma once
#include <cstdint>
#include <string>

#include "frontend/menu.h"

// The key capture's current step, 1..8 (keyBindings[step - 1] is captured
// next); 0 outside a capture, and any value outside 1..8 counts as 1.
extern int32_t keyBindStep;

enum ControlsRow {
  CTR_PLAYER1_DEVICE = 1, CTR_PLAYER2_DEVICE, CTR_SETUP_KEYBOARD, CTR_FIRE1_BUTTON, CTR_FIRE2_BUTTON,
  CTR_FIRE3_BUTTON, CTR_PAUSE_BUTTON, CTR_BACK,
};
constexpr int32_t kControlsRows = 8;

// The device after `device` in the order none, the joysticks, the mouse
// (numbered `joysticks`), forward (+1) or back (-1), passing over the other
// player's device unless that is none: two players never share one.
int32_t nextDevice(int32_t device, int32_t otherDevice, int direction, int32_t joysticks);
// Steps player p's device (0 or 1) against the other player's.
void stepPlayerDevice(int player, int direction);
// The text of row 1 or 2 for a player's device; the joystick's own name apart.
std::string deviceRowText(int player);
// The button table is lit only when both players use joysticks.
bool buttonTableLit();
// On a button row, each joystick player's held button becomes his binding of
// that action; with several held, the highest number wins.
void captureHeldButtons();
// Devices, buttons and keys outside their ranges go back to their defaults,
// so nothing on these screens indexes with them.
void settleControlValues();

// True when the key bound to `action` (KeyAction order) is bound to another
// action too: the capture takes any key, so the screen shows such keys.
bool keyBoundTwice(int action);
bool anyKeyBoundTwice();

// A key's short name, by virtual-key code 8..222; null when it has none.
const char* keyName(int32_t code);
// Prints the short name of a bound key (a virtual-key code 8 to 222) with
// normalFont at the layout fractions (u, v) in the current colour.
void drawKeyName(int32_t code, float u, float v);

struct ControlsView {
  ScreenView screen;
};
// The decisions of one frame of the controls screen (fade, input, hand-over).
ControlsView stepControlsScreen();
void drawControlsScreen(const ControlsView& view);
void runControlsScreen();

// One frame of the key capture: takes the lowest key held, if any; false when
// the eighth binding was taken and the controls screen is back.
bool stepKeyBind();
void runKeyBindScreen();
