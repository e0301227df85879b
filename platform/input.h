// Keyboard, mouse and joysticks, and the per-player control records.
#pragma once
#include <cstdint>

enum KeyAction { KA_UP = 0, KA_DOWN, KA_LEFT, KA_RIGHT, KA_FIRE1, KA_FIRE2, KA_FIRE3, KA_PAUSE };

// Windows virtual-key codes, the game's key codes.
enum VirtualKey {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
  VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_LEFT = 0x25, VK_UP = 0x26,
  VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_DELETE = 0x2E, VK_F1 = 0x70,
};

struct ControlState {
  bool up = false, down = false, left = false, right = false;
  float analogX = 0.0f, analogY = 0.0f;
  bool fire1 = false, fire2 = false, fire3 = false, pause = false;
  bool directionLatch[4] = {};
  bool buttonLatch[4] = {};
  int32_t device = -1;  // -1 none, 0..7 a joystick, joystickCount the mouse
  int32_t fire1Button = 0, fire2Button = 1, fire3Button = 2, pauseButton = 3;
};

extern uint8_t keyDown[256];
extern uint8_t shiftDown;
extern int32_t keyBindings[8];
extern int32_t mouseX, mouseY;
extern uint16_t joystickCount;
extern ControlState playerControls[3];

// Enumerates the attached joysticks; false when the joystick system failed.
bool initJoysticks();
void updateControls();
void updateMouseSteering();
void drawMouseCursor();

// Window messages.
void handleKeyMessage(int virtualKey, bool down);
void handleMouseMove(int x, int y);
void handleMouseButton(int button, bool down);
