/*
 * Runs the controls setup screen and the key capture it opens. Each frame stepControlsScreen()
 * takes held gamepad buttons, repairs the settings, advances the fade and reads menu input;
 * drawControlsScreen() then draws with the view it returned, reading devices and bindings live.
 * The keyboard row sets keyBindStep to 1 and gameState to GS_KEY_BIND. From then on
 * runKeyBindScreen() takes at most one key per call until eight are stored, and returns to
 * GS_SETUP_CONTROLS.
 */
#include "frontend/controls_screen.h"

#include <cstdio>

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/saves.h"
#include "frontend/settings_screen.h"
#include "platform/input.h"
#include "render/fonts.h"
#include "render/layout.h"

// 0 when no capture is running; 1 to 8 is the action being asked for, one above its index in
// keyBindings.
int32_t keyBindStep = 0;

namespace {

constexpr PanelShape kControlsPanel = {-0.075f, 0.07f, 0.059f, 0.8f};
constexpr float kTitleV = 0.7f;
constexpr float kRowsU = -0.16f;
constexpr float kMarkerU = -0.2f;
constexpr float kPlayer2ColumnU = -0.1f;
constexpr float kActionColumnU = -0.02f;
constexpr float kJoystickNameU = 0.12f;
constexpr int kJoystickNameShown = 32;  // characters of a device's name that fit beside its row
constexpr float kHeaderV = 0.475f;
constexpr float kBindsTitleV = 0.15f;
constexpr TextColour kInertColour = {128, 128, 128};
constexpr TextColour kKeyColour = {255, 255, 0};
constexpr TextColour kSharedKeyColour = {255, 64, 64};
constexpr float kSharedNoticeV = 0.015f;  // below the bindings, its lower strokes inside the window

// Indexed by the menu cursor, whose rows count from 1, so entry 0 only fills the gap.
constexpr float kRowV[kControlsRows + 1] = {0.0f, 0.65f, 0.6f, 0.55f, 0.425f, 0.375f, 0.325f, 0.275f, 0.225f};
const char* const kButtonActions[] = {"Fire1/Select", "Fire2/Back", "Fire3", "Pause"};

constexpr int32_t kKeyBindSteps = 8;
// Same order as keyBindings: step n shows entry n - 1 and stores into keyBindings[n - 1], so the
// two must change together.
const char* const kKeyPrompts[kKeyBindSteps] = {
    "Press Key for: UP",    "Press Key for: DOWN",  "Press Key for: LEFT",  "Press Key for: RIGHT",
    "Press Key for: FIRE1", "Press Key for: FIRE2", "Press Key for: FIRE3", "Press Key for: PAUSE",
};
constexpr float kPromptU = -0.15f;
constexpr float kPromptV = 0.5f;

// The eight bindings under the table: label and name positions, in KeyAction order.
struct BindPlace {
  const char* label;
  float labelU, nameU, v;
};
constexpr BindPlace kBindPlaces[8] = {
    {"UP:", -0.48f, -0.42f, 0.1f},    {"DOWN:", -0.48f, -0.36f, 0.05f}, {"LEFT:", -0.23f, -0.13f, 0.1f},
    {"RIGHT:", -0.23f, -0.11f, 0.05f}, {"FIRE1:", 0.02f, 0.13f, 0.1f},  {"FIRE2:", 0.02f, 0.14f, 0.05f},
    {"FIRE3:", 0.26f, 0.38f, 0.1f},    {"PAUSE:", 0.26f, 0.4f, 0.05f},
};

// A code outside this range can still be bound, but the table leaves its name blank.
constexpr int32_t kFirstNamedKey = 8;
constexpr int32_t kLastNamedKey = 222;

const char* const kDigitNames[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* const kLetterNames[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                      "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
const char* const kNavigationNames[9] = {"Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down"};
// The null entry is code 108, which has no name here; drawKeyName() prints nothing for it.
const char* const kKeypadNames[16] = {"Kp_0", "Kp_1", "Kp_2", "Kp_3", "Kp_4", "Kp_5", "Kp_6", "Kp_7",
                                      "Kp_8", "Kp_9", "Kp_*", "Kp_+", nullptr, "Kp_-", "Kp_.", "Kp_/"};
const char* const kFunctionNames[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
const char* const kPunctuationNames[6] = {";", "=", ",", "-", ".", "/"};
const char* const kBracketNames[4] = {"[", "\\", "]", "'"};

// Both -1 (no device) and joystickCount (the mouse) fall outside, so true also means that device
// can index joystickStates and joystickNames.
bool isJoystick(int32_t device) { return device >= 0 && device < joystickCount; }

// Hands out a pointer so that drawing, repair and capture share one lookup. An action other than 0
// to 2 means pause.
int32_t* buttonOf(ControlState& c, int action) {
  switch (action) {
    case 0: return &c.fire1Button;
    case 1: return &c.fire2Button;
    case 2: return &c.fire3Button;
    default: return &c.pauseButton;
  }
}

void readRightOrSelect() {
  const bool right = menuActionActive(MA_RIGHT, 2);
  if (!right && !menuActionActive(MA_SELECT, 2)) return;
  clearMenuActionKeys(MA_SELECT);
  switch (menuCursor) {
    case CTR_PLAYER1_DEVICE: stepPlayerDevice(0, +1); break;
    case CTR_PLAYER2_DEVICE: stepPlayerDevice(1, +1); break;
    case CTR_SETUP_KEYBOARD:
      // At once: the screen's own timer and phase wait for the capture's end.
      keyBindStep = 1;
      gameState = GS_KEY_BIND;
      break;
    case CTR_BACK:
      // Right steps a device or opens the key capture, but only select may leave the screen.
      if (right) break;
      requestSound(SND_MENU_BLIP);
      saveSettingsNow();
      leaveScreen(GS_CONFIG);
      break;
    default: break;
  }
  clearMenuActionKeys(MA_RIGHT);
}

// No back action here: Escape and Fire2 may be what the player is capturing.
void readControlsInput() {
  // The cursor moves first, so a left or right read in the same frame acts on the row it has
  // reached.
  moveMenuCursor(kControlsRows);
  if (menuActionFired(MA_LEFT, 2)) {
    if (menuCursor == CTR_PLAYER1_DEVICE) stepPlayerDevice(0, -1);
    if (menuCursor == CTR_PLAYER2_DEVICE) stepPlayerDevice(1, -1);
  }
  readRightOrSelect();
}

void printNumber(float u, float v, int32_t value) {
  printText(normalFont, toScreenX(u), toScreenY(v), "%1i", static_cast<int>(value));
}

void drawJoystickName(int player, float v) {
  const int32_t device = playerControls[player].device;
  if (!isJoystick(device)) return;
  // A device's name comes from its maker: printed as text, and cut to fit.
  printText(smallFont, toScreenX(kJoystickNameU), toScreenY(v), "%.*s", kJoystickNameShown, joystickNames[device]);
}

void drawButtonTable(int32_t alpha) {
  // Only the colour changes: the button numbers are drawn whether the table is lit or grey.
  setTextColour(buttonTableLit() ? kItemColour : kInertColour, alpha);
  printMenuLine(normalFont, kRowsU, kHeaderV, "P1  P2     Action");
  for (int action = 0; action < 4; ++action) {
    const float v = kRowV[CTR_FIRE1_BUTTON + action];
    // Buttons are stored from 0 and shown from 1, so a stored 3 reads as 4.
    printNumber(kRowsU, v, *buttonOf(playerControls[0], action) + 1);
    printNumber(kPlayer2ColumnU, v, *buttonOf(playerControls[1], action) + 1);
    printMenuLine(normalFont, kActionColumnU, v, kButtonActions[action]);
  }
}

void drawKeyBindings(int32_t alpha) {
  setTextColour(kItemColour, alpha);
  printMenuCentred(normalFont, kBindsTitleV, "Keyboard Binds");
  for (const BindPlace& place : kBindPlaces) printMenuLine(normalFont, place.labelU, place.v, place.label);
  for (int i = 0; i < 8; ++i) {
    const int32_t code = keyBindings[i];
    setTextColour(keyBoundTwice(i) ? kSharedKeyColour : kKeyColour, alpha);
    if (code >= kFirstNamedKey && code <= kLastNamedKey) drawKeyName(code, kBindPlaces[i].nameU, kBindPlaces[i].v);
  }
  if (!anyKeyBoundTwice()) return;
  setTextColour(kSharedKeyColour, alpha);
  printMenuCentred(smallFont, kSharedNoticeV, "Keys in red are bound to more than one action");
}

}  // namespace

// Cycles through -1 (none), the gamepads from 0, and joysticks (the mouse), wrapping both ways.
// With 2 gamepads there are 4 places: stepping +1 from 2 gives (2 + 1 + 1 + 4) % 4 - 1 = -1, and
// stepping -1 from -1 gives 3 % 4 - 1 = 2.
int32_t nextDevice(int32_t device, int32_t otherDevice, int direction, int32_t joysticks) {
  // -1 .. joysticks, wrapping: joysticks + 2 places.
  const int32_t places = joysticks + 2;
  // The + 1 maps device -1 to place 0; adding places keeps the left side of % from going negative
  // when direction is -1.
  auto step = [&](int32_t d) { return (d + 1 + direction + places) % places - 1; };
  // A device past the current range, as when fewer gamepads are present, starts again from -1.
  int32_t next = step(device < -1 || device > joysticks ? -1 : device);
  // Both players may have no device, but not the same gamepad or mouse. One extra step is enough,
  // as only one value is barred. With no gamepads and the other player on the mouse, it lands back
  // on -1.
  if (next == otherDevice && otherDevice != -1) next = step(next);
  return next;
}

void stepPlayerDevice(int player, int direction) {
  ControlState& self = playerControls[player];
  // 1 - player is the other player, so player must be 0 or 1.
  self.device = nextDevice(self.device, playerControls[1 - player].device, direction, joystickCount);
}

std::string deviceRowText(int player) {
  const int32_t device = playerControls[player].device;
  const char* const head = player == 0 ? "P1: " : "P2: ";
  if (device == joystickCount) return std::string(head) + (player == 0 ? "KB + Mouse" : "Mouse");
  // Player 1 has the keyboard whatever the device, so having none reads as Keyboard Only for
  // player 1 and Disabled for player 2.
  if (!isJoystick(device)) return std::string(head) + (player == 0 ? "Keyboard Only" : "Disabled");
  char text[40];
  std::snprintf(text, sizeof text, player == 0 ? "P1: KB + Gamepad %1i" : "P2: Gamepad %1i",
                static_cast<int>(device + 1));
  return text;
}

bool buttonTableLit() { return isJoystick(playerControls[0].device) && isJoystick(playerControls[1].device); }

// Repairs values in place. Both screens call it on every step, so what they index or draw with
// afterwards is in range.
void settleControlValues() {
  for (int p = 0; p < 2; ++p) {
    ControlState& c = playerControls[p];
    if (c.device < -1 || c.device > joystickCount) c.device = -1;
    for (int action = 0; action < 4; ++action) {
      int32_t* const button = buttonOf(c, action);
      // The fallback is the action's own index: fire1 gets button 0, pause gets button 3.
      if (*button < 0 || *button >= kSysJoystickButtons) *button = action;
    }
  }
  // When both players hold the same device, player 1 gives it up and player 2 keeps it. The range
  // checks come first, so two invalid devices have both become -1 and do not count as a clash.
  if (playerControls[0].device != -1 && playerControls[0].device == playerControls[1].device)
    playerControls[0].device = -1;
  for (int i = 0; i < 8; ++i)
    if (keyBindings[i] < 1 || keyBindings[i] > 255) keyBindings[i] = kDefaultKeyBindings[i];
}

// The test works both ways: if UP and FIRE1 share a code, actions 0 and 4 both report true.
bool keyBoundTwice(int action) {
  for (int other = 0; other < 8; ++other)
    if (other != action && keyBindings[other] == keyBindings[action]) return true;
  return false;
}

bool anyKeyBoundTwice() {
  for (int action = 0; action < 8; ++action)
    if (keyBoundTwice(action)) return true;
  return false;
}

// Names a key by its Windows virtual-key code: single codes in the switch, then runs looked up by
// their offset. Code 37 is kNavigationNames[5], "Left". The result is a constant string the caller
// must not free, or null when the code has no name.
const char* keyName(int32_t code) {
  switch (code) {
    case 8: return "BkSp";
    case 9: return "Tab";
    case 13: return "Enter";
    case 16: return "Shift";
    case 17: return "Ctrl";
    case 19: return "Brk";
    case 20: return "Caps";
    case 27: return "Esc";
    case 45: return "Ins";
    case 46: return "Del";
    case 91: return "LWin";
    case 92: return "RWin";
    case 93: return "Menu";
    case 144: return "Num";
    case 145: return "Scr";
    default: break;
  }
  if (code >= 32 && code <= 40) return kNavigationNames[code - 32];
  if (code >= '0' && code <= '9') return kDigitNames[code - '0'];
  if (code >= 'A' && code <= 'Z') return kLetterNames[code - 'A'];
  if (code >= 96 && code <= 111) return kKeypadNames[code - 96];
  if (code >= 112 && code <= 123) return kFunctionNames[code - 112];
  if (code >= 186 && code <= 191) return kPunctuationNames[code - 186];
  if (code >= 219 && code <= 222) return kBracketNames[code - 219];
  return nullptr;
}

void drawKeyName(int32_t code, float u, float v) {
  const char* const name = keyName(code);
  if (name) printText(normalFont, toScreenX(u), toScreenY(v), "%s", name);
}

// With the cursor on a button row, a button held on a player's gamepad becomes that player's
// binding for the row at once, with no confirming press. Each gamepad changes only its own
// player's binding.
void captureHeldButtons() {
  if (menuCursor < CTR_FIRE1_BUTTON || menuCursor > CTR_PAUSE_BUTTON) return;
  for (int p = 0; p < 2; ++p) {
    ControlState& c = playerControls[p];
    // This runs before settleControlValues(), so the device may still be out of range; the check
    // protects the index into joystickStates.
    if (!isJoystick(c.device)) continue;
    int32_t* const binding = buttonOf(c, menuCursor - CTR_FIRE1_BUTTON);
    const JoystickState& held = joystickStates[c.device];
    // The loop does not stop at the first match, so the highest held button wins: with 1 and 5
    // held, 5 is stored.
    for (int button = 0; button < kSysJoystickButtons; ++button)
      if (held.button[button]) *binding = button;
  }
}

ControlsView stepControlsScreen() {
  captureHeldButtons();
  settleControlValues();
  stepScreenFade();
  updateScreenAlpha();
  // Taken before input is read, so the frame is drawn with the cursor and alpha as they stood
  // before this step's key presses.
  const ControlsView view = {captureScreenView()};
  // In other phases the menu ignores input, though captureHeldButtons() above still runs.
  if (screenPhase == SP_ACTIVE) readControlsInput();
  // Back only starts the exit; the change to GS_CONFIG waits here until the fade-out is done.
  if (screenFadeOutDone()) handOverScreen(GS_CONFIG, kConfigControlsRow);
  return view;
}

void drawControlsScreen(const ControlsView& view) {
  const int32_t alpha = view.screen.alpha;
  beginScreen();
  drawScreenPanel(kControlsPanel, view.screen);
  beginScreenTexts();
  setTextColour(kHeadingColour, alpha);
  printMenuCentred(normalFont, kTitleV, "Setup Controls");
  setTextColour(kItemColour, alpha);
  for (int player = 0; player < 2; ++player) {
    const float v = kRowV[CTR_PLAYER1_DEVICE + player];
    // The temporary string lives until the call returns, so its c_str() stays valid while the line
    // is printed.
    printMenuLine(normalFont, kRowsU, v, deviceRowText(player).c_str());
    drawJoystickName(player, v);
  }
  printMenuLine(normalFont, kRowsU, kRowV[CTR_SETUP_KEYBOARD], "Setup Keyboard");
  printMenuLine(normalFont, kRowsU, kRowV[CTR_BACK], "Back");
  const int32_t cursor = view.screen.cursor;
  // The range check keeps the index inside kRowV; a cursor outside the rows simply shows no
  // marker.
  if (cursor >= 1 && cursor <= kControlsRows) printMenuLine(normalFont, kMarkerU, kRowV[cursor], kCursorMarker);
  drawButtonTable(alpha);
  drawKeyBindings(alpha);
  endScreenTexts();
  endScreen();
}

void runControlsScreen() { drawControlsScreen(stepControlsScreen()); }

// Stores at most one key per call and returns true while there is still a prompt to draw. At step
// 5 with code 32 down, 32 goes into keyBindings[4], FIRE1, and the step becomes 6.
bool stepKeyBind() {
  settleControlValues();
  // Starts over at the first action when the step is out of range, which keeps the index
  // keyBindStep - 1 valid.
  if (keyBindStep < 1 || keyBindStep > kKeyBindSteps) keyBindStep = 1;
  // Codes are scanned upwards, so of several keys down the lowest is taken; the others stay down
  // for later calls.
  for (int code = 0; code < 256; ++code) {
    if (!keyDown[code]) continue;
    // Cleared so that the same press is not taken again for the next action.
    keyDown[code] = 0;
    keyBindings[keyBindStep - 1] = code;
    ++keyBindStep;
    break;
  }
  if (keyBindStep <= kKeyBindSteps) return true;
  gameState = GS_SETUP_CONTROLS;
  keyBindStep = 0;
  return false;
}

void runKeyBindScreen() {
  // False means the last key has just been stored and keyBindStep is back at 0, so the prompt
  // lookup below would read entry -1.
  if (!stepKeyBind()) return;
  beginScreen();
  beginScreenTexts();
  setTextColour(kItemColour, 255);
  printMenuLine(normalFont, kPromptU, kPromptV, kKeyPrompts[keyBindStep - 1]);
  endScreenTexts();
  endScreen();
}
