#include "platform/input.h"

uint8_t keyDown[256] = {};
uint8_t shiftDown = 0;
int32_t keyBindings[8] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'Z', 'X', 'C', 'P'};
int32_t mouseX = 0, mouseY = 0;
uint16_t joystickCount = 0;
ControlState playerControls[3];

bool initJoysticks() { return true; }
void updateControls() {}
void updateMouseSteering() {}
void drawMouseCursor() {}

void handleKeyMessage(int virtualKey, bool down) {
  if (virtualKey < 0 || virtualKey > 255) return;
  keyDown[virtualKey] = down ? 1 : 0;
  if (virtualKey == VK_SHIFT) shiftDown = down ? 1 : 0;
}

void handleMouseMove(int x, int y) {
  mouseX = x;
  mouseY = y;
}

void handleMouseButton(int /*button*/, bool /*down*/) {}
