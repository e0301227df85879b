#include "platform/input.h"

#include <cstdio>
#include <cstring>

#include "core/clamp.h"
#include "core/game_state.h"
#include "platform/frame_clock.h"
#include "platform/window.h"

uint8_t keyDown[256] = {};
uint8_t shiftDown = 0;
int32_t keyBindings[8] = {kDefaultKeyBindings[0], kDefaultKeyBindings[1], kDefaultKeyBindings[2],
                          kDefaultKeyBindings[3], kDefaultKeyBindings[4], kDefaultKeyBindings[5],
                          kDefaultKeyBindings[6], kDefaultKeyBindings[7]};

int32_t mouseX = 0, mouseY = 0;

uint16_t joystickCount = 0;
uint8_t joystickAlive[kMaxJoysticks] = {};
SysJoystick* joystickDevices[kMaxJoysticks] = {};
SysJoystickId joystickGuids[kMaxJoysticks];
char joystickNames[kMaxJoysticks][kJoystickNameLength] = {};
JoystickState joystickStates[kMaxJoysticks];

ControlState playerControls[3];

float menuRepeatDelay = 0.0f, menuRepeatTimer = 0.0f;

namespace {

MouseButtonAction mouseButtonAction = nullptr;

// The keys as the window reports them, which consumers never clear (they
// clear keyDown to latch a press), and the keys dropped until their release.
uint8_t keyHeld[256] = {};
uint8_t keyIgnored[256] = {};
// The keys pressed since the last frame, and those of them let go again
// before any frame saw them: a press that short still reaches one frame,
// which then lets it go (on a slow machine a quick tap is shorter than a frame).
uint8_t keyPressedSinceFrame[256] = {};
uint8_t keyReleaseDue[256] = {};

// Stick deflection beyond which a direction counts as pressed, and below
// which the stick counts as centred.
constexpr int kDigitalThreshold = 200;
constexpr int kDeadZone = 50;
constexpr float kAnalogScale = 0.0033333334f;

constexpr float kMenuRepeatFirst = 30.0f;
constexpr float kMenuRepeatNext = 5.0f;

struct HatDirections {
  bool up = false, down = false, left = false, right = false;
};

// Only the eight exact hat positions count; anything else is no direction.
HatDirections hatDirections(uint32_t pov) {
  HatDirections hat;
  switch (pov) {
    case 0: hat.up = true; break;
    case 4500: hat.up = hat.right = true; break;
    case 9000: hat.right = true; break;
    case 13500: hat.down = hat.right = true; break;
    case 18000: hat.down = true; break;
    case 22500: hat.down = hat.left = true; break;
    case 27000: hat.left = true; break;
    case 31500: hat.up = hat.left = true; break;
    default: break;
  }
  return hat;
}

// Play: the held state, with the analogue value between the dead zone and the
// digital threshold.
void mapHeldState(ControlState& c, const JoystickState& s, const HatDirections& hat) {
  c.right = s.x > kDigitalThreshold || hat.right;
  if (!c.right && s.x > kDeadZone) c.analogX = (2.0f * s.x - 100.0f) * kAnalogScale;
  c.left = s.x < -kDigitalThreshold || hat.left;
  if (!c.left && s.x < -kDeadZone) c.analogX = (2.0f * s.x + 100.0f) * kAnalogScale;
  c.up = s.y < -kDigitalThreshold || hat.up;
  if (!c.up && s.y < -kDeadZone) c.analogY = (2.0f * s.y + 100.0f) * -kAnalogScale;
  c.down = s.y > kDigitalThreshold || hat.down;
  if (!c.down && s.y > kDeadZone) c.analogY = (2.0f * s.y - 100.0f) * -kAnalogScale;
  if (s.y >= -kDeadZone && s.y <= kDeadZone) c.analogY = 0.0f;
  if (s.x >= -kDeadZone && s.x <= kDeadZone) c.analogX = 0.0f;

  c.fire1 = s.button[c.fire1Button];
  c.fire2 = s.button[c.fire2Button];
  c.fire3 = s.button[c.fire3Button];
  c.pause = s.button[c.pauseButton];
}

// A direction that reports once per push.
bool pressOnce(bool held, bool& latch) {
  if (held && !latch) {
    latch = true;
    return true;
  }
  return false;
}

// A direction that reports at once, after the first delay, then at the
// repeat rate, while it is held.
bool pressRepeating(bool held, bool& latch, float dt) {
  if (!held) return false;
  if (!latch) {
    latch = true;
    menuRepeatDelay = kMenuRepeatFirst;
    menuRepeatTimer = 0.0f;
    return true;
  }
  if (menuRepeatDelay > 0.0f) {
    menuRepeatDelay -= dt;
    return false;
  }
  if (menuRepeatTimer > 0.0f) {
    menuRepeatTimer -= dt;
    return false;
  }
  menuRepeatTimer += kMenuRepeatNext;
  return true;
}

bool buttonPress(bool down, bool& latch) {
  const bool pressed = down && !latch;
  latch = down;
  return pressed;
}

// Menus: presses, with auto-repeat on up and down.
void mapPresses(ControlState& c, const JoystickState& s, const HatDirections& hat, float dt) {
  bool* const latch = c.directionLatch;
  c.right = pressOnce(s.x > kDigitalThreshold || hat.right, latch[CL_RIGHT]);
  if (s.x < kDigitalThreshold && !hat.right) latch[CL_RIGHT] = false;
  c.left = pressOnce(s.x < -kDigitalThreshold || hat.left, latch[CL_LEFT]);
  if (s.x > -kDigitalThreshold && !hat.left) latch[CL_LEFT] = false;

  c.up = pressRepeating(s.y < -kDigitalThreshold || hat.up, latch[CL_UP], dt);
  if (s.y > -kDigitalThreshold && !hat.up) latch[CL_UP] = false;
  c.down = pressRepeating(s.y > kDigitalThreshold || hat.down, latch[CL_DOWN], dt);
  if (s.y < kDigitalThreshold && !hat.down) latch[CL_DOWN] = false;

  c.fire1 = buttonPress(s.button[c.fire1Button], c.buttonLatch[CL_FIRE1]);
  c.fire2 = buttonPress(s.button[c.fire2Button], c.buttonLatch[CL_FIRE2]);
  c.fire3 = buttonPress(s.button[c.fire3Button], c.buttonLatch[CL_FIRE3]);
  c.pause = buttonPress(s.button[c.pauseButton], c.buttonLatch[CL_PAUSE]);
}

bool isJoystickDevice(int32_t device) { return device >= 0 && device < joystickCount; }

}  // namespace

bool enumJoystickCallback(const SysJoystickId& id, const char* name, void* /*context*/) {
  if (joystickCount >= kMaxJoysticks) return false;
  joystickGuids[joystickCount] = id;
  std::snprintf(joystickNames[joystickCount], kJoystickNameLength, "%s", name);
  joystickAlive[joystickCount] = 1;
  ++joystickCount;
  return true;
}

bool listJoysticks() {
  // Called once at start-up; a second call starts from a clean table.
  for (int i = 0; i < joystickCount; ++i) {
    sysCloseJoystick(joystickDevices[i]);
    joystickDevices[i] = nullptr;
    joystickAlive[i] = 0;
  }
  joystickCount = 0;
  if (!sysStartJoysticks()) return false;
  if (!sysEnumJoysticks(enumJoystickCallback, nullptr)) {
    joystickCount = 0;
    return false;
  }
  return true;
}

void openListedJoysticks() {
  int opened = 0;
  for (int i = 0; i < joystickCount; ++i) {
    SysJoystick* const device = sysOpenJoystick(joystickGuids[i]);
    if (!device) continue;  // the layer has said why
    if (opened != i) {
      joystickGuids[opened] = joystickGuids[i];
      std::memcpy(joystickNames[opened], joystickNames[i], kJoystickNameLength);
    }
    joystickDevices[opened] = device;
    joystickAlive[opened] = 1;
    ++opened;
  }
  for (int i = opened; i < joystickCount; ++i) {
    joystickDevices[i] = nullptr;
    joystickAlive[i] = 0;
    joystickNames[i][0] = '\0';
  }
  joystickCount = static_cast<uint16_t>(opened);
  pollJoysticks();

  for (int r = 0; r < 3; ++r) {
    ControlState& c = playerControls[r];
    c.fire1Button = 0;
    c.fire2Button = 1;
    c.fire3Button = 2;
    c.pauseButton = 3;
    c.device = joystickCount > r ? r : -1;
  }
}

bool initJoysticks() {
  const bool started = listJoysticks();
  openListedJoysticks();
  return started;
}

void pollJoysticks() {
  if (joystickCount > 0) sysUpdateJoysticks();
  for (int i = 0; i < joystickCount; ++i) {
    SysJoystickState raw;
    if (joystickAlive[i] && !sysReadJoystick(joystickDevices[i], raw)) joystickAlive[i] = 0;
    JoystickState& s = joystickStates[i];
    if (!joystickAlive[i]) {
      s = JoystickState();
      continue;
    }
    s.x = raw.x;
    s.y = raw.y;
    s.pov = raw.pov;
    std::memcpy(s.button, raw.button, sizeof(s.button));
  }
}

void updateControls() {
  const float dt = frameDelta;
  for (int r = 0; r < 2; ++r) {
    ControlState& c = playerControls[r];
    if (!isJoystickDevice(c.device)) {
      c.analogX = c.analogY = 0.0f;
      continue;
    }
    pollJoysticks();
    mapJoystickState(c, joystickStates[c.device], dt);
  }
}

void mapJoystickState(ControlState& controls, const JoystickState& state, float dt) {
  const HatDirections hat = hatDirections(state.pov);
  if (gameState == GS_PLAYING || gameState == GS_STAGE_INTRO)
    mapHeldState(controls, state, hat);
  else
    mapPresses(controls, state, hat, dt);
}

bool isMousePlayer(const ControlState& controls) { return controls.device == joystickCount; }

void handleKeyMessage(int virtualKey, bool down) {
  if (virtualKey < 0 || virtualKey > 255) return;
  if (virtualKey == VK_SHIFT) shiftDown = down ? 1 : 0;
  keyHeld[virtualKey] = down ? 1 : 0;
  if (!down) keyIgnored[virtualKey] = 0;
  // A dropped key's auto-repeat is not a new press.
  if (keyIgnored[virtualKey]) return;
  if (down) {
    keyDown[virtualKey] = 1;
    keyPressedSinceFrame[virtualKey] = 1;
    keyReleaseDue[virtualKey] = 0;
  } else if (keyPressedSinceFrame[virtualKey]) {
    keyReleaseDue[virtualKey] = 1;
  } else {
    keyDown[virtualKey] = 0;
  }
}

void endKeyFrame() {
  for (int k = 0; k < 256; ++k) {
    keyPressedSinceFrame[k] = 0;
    if (keyReleaseDue[k]) keyDown[k] = 0;
    keyReleaseDue[k] = 0;
  }
}

void ignoreHeldInput() {
  for (int k = 0; k < 256; ++k) {
    keyIgnored[k] = keyHeld[k];
    keyDown[k] = 0;
  }
  for (int r = 0; r < 2; ++r) {
    ControlState& c = playerControls[r];
    if (isJoystickDevice(c.device)) {
      // A latched button reports a press only once it has been let go.
      const JoystickState& s = joystickStates[c.device];
      c.buttonLatch[CL_FIRE1] = c.buttonLatch[CL_FIRE1] || s.button[c.fire1Button];
      c.buttonLatch[CL_FIRE2] = c.buttonLatch[CL_FIRE2] || s.button[c.fire2Button];
      c.buttonLatch[CL_FIRE3] = c.buttonLatch[CL_FIRE3] || s.button[c.fire3Button];
      c.buttonLatch[CL_PAUSE] = c.buttonLatch[CL_PAUSE] || s.button[c.pauseButton];
    }
    // This frame's presses were read before the screen began to take input.
    if (isJoystickDevice(c.device) || isMousePlayer(c)) c.fire1 = c.fire2 = c.fire3 = c.pause = false;
  }
}

void resetKeyboard() {
  std::memset(keyDown, 0, sizeof keyDown);
  std::memset(keyHeld, 0, sizeof keyHeld);
  std::memset(keyIgnored, 0, sizeof keyIgnored);
  std::memset(keyPressedSinceFrame, 0, sizeof keyPressedSinceFrame);
  std::memset(keyReleaseDue, 0, sizeof keyReleaseDue);
  shiftDown = 0;
}

void handleMouseMove(int x, int y) {
  // A captured pointer can report positions beyond the window: clamp them.
  mouseX = clampInt(x, 0, windowWidth > 0 ? windowWidth - 1 : 0);
  mouseY = clampInt(y, 0, windowHeight > 0 ? windowHeight - 1 : 0);
}

void setMouseButtonAction(MouseButtonAction action) { mouseButtonAction = action; }

void handleMouseButton(int button, bool down) {
  if (mouseButtonAction) mouseButtonAction(button, down);
}
