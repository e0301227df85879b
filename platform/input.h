// Keyboard, mouse and joysticks, and the per-player control records.
#pragma once
#include <cstdint>

#include "platform/system/sys_joystick.h"

enum KeyAction { KA_UP = 0, KA_DOWN, KA_LEFT, KA_RIGHT, KA_FIRE1, KA_FIRE2, KA_FIRE3, KA_PAUSE };

// Windows virtual-key codes, the game's key codes.
enum VirtualKey {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
  VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_LEFT = 0x25, VK_UP = 0x26,
  VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_DELETE = 0x2E, VK_F1 = 0x70,
};

// Mouse buttons as the window reports them.
enum MouseButton { MB_LEFT = 1, MB_RIGHT = 2, MB_MIDDLE = 3 };

// Index of a latch in ControlState::directionLatch and ::buttonLatch.
enum ControlLatch {
  CL_UP = 0, CL_DOWN = 1, CL_LEFT = 2, CL_RIGHT = 3,
  CL_FIRE1 = 0, CL_FIRE2 = 1, CL_FIRE3 = 2, CL_PAUSE = 3,
};

// One player's input for the frame: held state in play, presses in menus.
struct ControlState {
  bool up = false, down = false, left = false, right = false;
  float analogX = 0.0f, analogY = 0.0f;  // -1..1, up positive; 0 without a stick
  bool fire1 = false, fire2 = false, fire3 = false, pause = false;
  bool directionLatch[4] = {};  // up, down, left, right
  bool buttonLatch[4] = {};     // fire1, fire2, fire3, pause
  int32_t device = -1;  // -1 none, 0..7 a joystick, joystickCount the mouse
  int32_t fire1Button = 0, fire2Button = 1, fire3Button = 2, pauseButton = 3;
};

// One joystick as read this frame.
struct JoystickState {
  int16_t x = 0;  // -255..255
  int16_t y = 0;  // -255..255, negative is up
  uint32_t pov = kSysPovCentred;  // first hat, hundredths of a degree (0 up, 9000 right)
  bool button[kSysJoystickButtons] = {};
};

constexpr int kMaxJoysticks = 8;
constexpr int kJoystickNameLength = 260;

extern uint8_t keyDown[256];
extern uint8_t shiftDown;
// The key bound to each KeyAction until the player binds his own.
constexpr int32_t kDefaultKeyBindings[8] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'Z', 'X', 'C', 'P'};
extern int32_t keyBindings[8];

extern int32_t mouseX, mouseY;  // window pixels, y from the top

extern uint16_t joystickCount;
extern uint8_t joystickAlive[kMaxJoysticks];
extern SysJoystick* joystickDevices[kMaxJoysticks];
extern SysJoystickId joystickGuids[kMaxJoysticks];
extern char joystickNames[kMaxJoysticks][kJoystickNameLength];
extern JoystickState joystickStates[kMaxJoysticks];

// Record 0 player 1, record 1 player 2, record 2 the remote client's buttons
// on a server (written by the network).
extern ControlState playerControls[3];

// The menu auto-repeat of up and down, shared by both records.
extern float menuRepeatDelay, menuRepeatTimer;

// Stores one found joystick; false once eight are known.
bool enumJoystickCallback(const SysJoystickId& id, const char* name, void* context);
// Enumerates and opens the attached joysticks and sets the records' default
// devices and buttons. A joystick system that cannot start or list its
// devices counts as no joystick (false then; the game plays on with the
// keyboard and the mouse); no joystick is no failure.
bool initJoysticks();
// The two halves of initJoysticks. Listing forgets what was open before and
// lists up to eight devices; false when the joystick system failed.
bool listJoysticks();
// Opens the listed devices. One that cannot be opened (unplugged since it was
// listed, or one the user may not open) is left out with a line on standard
// error and the next ones move up. Then sets the records' defaults.
void openListedJoysticks();
// Reads every joystick into joystickStates; an unplugged one reads centred.
void pollJoysticks();
// Maps each player's joystick into his control record; first step of a frame.
void updateControls();
// One record from its joystick's state in the current game state: held state
// in play and the stage intro, presses elsewhere.
void mapJoystickState(ControlState& controls, const JoystickState& state, float dt);
// A record steered by the mouse.
bool isMousePlayer(const ControlState& controls);

// Keys, joystick buttons and mouse buttons held at this moment are dropped
// until they are let go: what a player holds when a screen begins to read
// input does nothing there, while a press that begins later acts as usual
// (and repeats as the keyboard repeats it).
void ignoreHeldInput();
// No key held, none dropped: the keyboard as the program starts with it.
void resetKeyboard();

// What a mouse button (MB_LEFT, ...) pressed or let go does in the game: set
// by the top at start-up; until then the buttons do nothing.
using MouseButtonAction = void (*)(int button, bool down);
void setMouseButtonAction(MouseButtonAction action);

// Window messages. A key let go before any frame saw its press stays down
// for the next frame, so that no press is lost.
void handleKeyMessage(int virtualKey, bool down);
// After each frame's passes: lets go the keys whose release waited for it.
void endKeyFrame();
void handleMouseMove(int x, int y);
void handleMouseButton(int button, bool down);
