/*
 * Checks the screen that gives each of two players a joystick, the mouse or nothing, reads held
 * joystick buttons into the bindings, and hands over to the capture of the eight keyboard
 * bindings. The tests write the shared playerControls, joystickCount, joystickStates and
 * keyBindings directly, run one step function and read the same data back. gameState tells whether
 * the screen or the capture is running, and keyBindStep carries the capture's position from one
 * stepKeyBind() call to the next.
 */
#include "frontend/controls_screen.h"

#include <SDL.h>

#include <map>
#include <string>

#include "tests/frontend/screen_fixture.h"
#include "tests/temp_folder.h"
#include "world/messages.h"

namespace {

// SetUp leaves no joystick and no capture under way, so a test that needs gamepads sets
// joystickCount itself before it gives out devices.
class ControlsScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    joystickCount = 0;
    keyBindStep = 0;
    gameState = GS_SETUP_CONTROLS;
  }
  // The cursor is set after makeActive(), so the row asked for is the one the next step sees.
  static void openOn(int32_t row) {
    gameState = GS_SETUP_CONTROLS;
    makeActive();
    menuCursor = row;
  }
  static void pressAndStep(int key) {
    press(key);
    stepControlsScreen();
  }
  // A device of -1 is none, 0 to joystickCount - 1 is a joystick, and joystickCount itself is the
  // mouse, so the meaning of a number depends on the count. With two joysticks, devices(2, 0)
  // gives player 1 the mouse and player 2 gamepad 1; with none, 0 is already the mouse.
  static void devices(int32_t p1, int32_t p2) {
    playerControls[0].device = p1;
    playerControls[1].device = p2;
  }
  // Leaving the screen saves the settings file.
  TempWorkingFolder folder{"nx2-controls-screen"};
};

// The short names as the key table lists them; every other code 8..222 has none.
std::map<int, std::string> expectedKeyNames() {
  std::map<int, std::string> names = {
      {8, "BkSp"},  {9, "Tab"},   {13, "Enter"}, {16, "Shift"}, {17, "Ctrl"}, {19, "Brk"},   {20, "Caps"},
      {27, "Esc"},  {32, "Space"}, {33, "PgUp"}, {34, "PgDn"},  {35, "End"},  {36, "Home"},  {37, "Left"},
      {38, "Up"},   {39, "Right"}, {40, "Down"}, {45, "Ins"},   {46, "Del"},  {91, "LWin"},  {92, "RWin"},
      {93, "Menu"}, {106, "Kp_*"}, {107, "Kp_+"}, {109, "Kp_-"}, {110, "Kp_."}, {111, "Kp_/"}, {144, "Num"},
      {145, "Scr"}, {186, ";"},   {187, "="},    {188, ","},    {189, "-"},   {190, "."},    {191, "/"},
      {219, "["},   {220, "\\"},  {221, "]"},    {222, "'"},
  };
  // Digits have two codes each: d = 7 gives 55 for "7" and 103 for "Kp_7".
  for (int d = 0; d <= 9; ++d) {
    names[48 + d] = std::to_string(d);
    names[96 + d] = "Kp_" + std::to_string(d);
  }
  // Letter codes equal the upper-case ASCII values, so the character itself serves as the map key.
  for (char c = 'A'; c <= 'Z'; ++c) names[c] = std::string(1, c);
  // F1 is 112 and F12 is 123, hence the offset of 111.
  for (int f = 1; f <= 12; ++f) names[111 + f] = "F" + std::to_string(f);
  return names;
}

TEST(KeyNames, EveryCodeFrom8To222HasTheNameOfTheTableOrNone) {
  const std::map<int, std::string> expected = expectedKeyNames();
  // 39 listed names, 20 digits, 26 letters and 12 function keys make 97. A code entered twice
  // would collapse into one map entry and show up here as a smaller count.
  ASSERT_EQ(expected.size(), 97u);
  for (int code = 8; code <= 222; ++code) {
    SCOPED_TRACE(code);
    const auto it = expected.find(code);
    const char* const name = keyName(code);
    // A code without a name must give a null pointer, not an empty string. For the named codes
    // EXPECT_STREQ reports an unexpected null as a failure instead of reading through it.
    if (it == expected.end()) {
      EXPECT_EQ(name, nullptr);
    } else {
      EXPECT_STREQ(name, it->second.c_str());
    }
  }
}

TEST_F(ControlsScreenTest, DevicesCycleWithoutEverSharingOne) {
  struct Case {
    int32_t joysticks, p1, p2;
    int player, direction;
    int32_t expected;
  };
  // Devices form a ring from -1 through 0 up to the joystick count and back to -1, and a device
  // the other player holds is skipped; only -1 may be held by both. In {0, 0, -1, 1, +1, -1}
  // player 2 steps from -1 to 0, finds player 1 there and wraps round to -1, so nothing changes.
  const Case cases[] = {
      // No joystick: keyboard only and the mouse; the mouse is taken by one player only.
      {0, -1, -1, 0, +1, 0}, {0, 0, -1, 0, +1, -1}, {0, -1, -1, 0, -1, 0},
      {0, -1, 0, 0, +1, -1}, {0, -1, 0, 0, -1, -1}, {0, 0, -1, 1, +1, -1},
      // One joystick: none, gamepad 1, mouse.
      {1, -1, -1, 0, +1, 0}, {1, 0, -1, 0, +1, 1}, {1, 1, -1, 0, +1, -1},
      {1, 0, -1, 1, +1, 1}, {1, 0, 1, 1, +1, -1}, {1, 0, -1, 1, -1, 1},
      // Two: from gamepad 1 past player 2's gamepad 2 to the mouse, and back.
      {2, 0, 1, 0, +1, 2}, {2, 2, 1, 0, -1, 0}, {2, 1, 2, 0, +1, -1}, {2, -1, 2, 0, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.joysticks << " joysticks, " << c.p1 << "/" << c.p2 << " player "
                                    << c.player << " dir " << c.direction);
    // The count has to be in place before the step, since it fixes where the ring ends and which
    // number is the mouse.
    joystickCount = static_cast<uint16_t>(c.joysticks);
    devices(c.p1, c.p2);
    stepPlayerDevice(c.player, c.direction);
    EXPECT_EQ(playerControls[c.player].device, c.expected);
    // Stepping one player must not push the other off a device.
    EXPECT_EQ(playerControls[1 - c.player].device, c.player == 0 ? c.p2 : c.p1);
  }
}

TEST_F(ControlsScreenTest, DeviceRowsAndTheButtonTableFollowTheDevices) {
  struct Case {
    int32_t p1, p2;
    const char *row1, *row2;
    bool lit;
  };
  joystickCount = 2;
  // The texts number gamepads from 1, so device 1 reads "Gamepad 2". Player 1 keeps the keyboard
  // whatever the device, which is why -1 reads "Keyboard Only" for player 1 but "Disabled" for
  // player 2. The table is lit in the one case where both players hold a gamepad; the mouse or
  // nothing on either side leaves it unlit.
  const Case cases[] = {
      {-1, -1, "P1: Keyboard Only", "P2: Disabled", false}, {2, 0, "P1: KB + Mouse", "P2: Gamepad 1", false},
      {1, 2, "P1: KB + Gamepad 2", "P2: Mouse", false},     {0, -1, "P1: KB + Gamepad 1", "P2: Disabled", false},
      {0, 1, "P1: KB + Gamepad 1", "P2: Gamepad 2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row1);
    devices(c.p1, c.p2);
    EXPECT_EQ(deviceRowText(0), c.row1);
    EXPECT_EQ(deviceRowText(1), c.row2);
    EXPECT_EQ(buttonTableLit(), c.lit);
  }
}

TEST_F(ControlsScreenTest, ButtonRowsTakeTheHighestButtonEachJoystickPlayerHolds) {
  joystickCount = 2;
  joystickStates[0] = JoystickState();
  joystickStates[1] = JoystickState();
  // Two buttons held on the same joystick show which one wins: 5 is expected, not 2.
  joystickStates[0].button[2] = joystickStates[0].button[5] = true;
  joystickStates[1].button[7] = true;
  // The pointer to member lets one loop read back whichever binding the row under the cursor is
  // meant to write.
  const struct {
    int32_t row;
    int32_t ControlState::*binding;
  } cases[] = {{CTR_FIRE1_BUTTON, &ControlState::fire1Button},
               {CTR_FIRE2_BUTTON, &ControlState::fire2Button},
               {CTR_FIRE3_BUTTON, &ControlState::fire3Button},
               {CTR_PAUSE_BUTTON, &ControlState::pauseButton}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // Defaults are restored on each pass so that a binding stored earlier cannot pass for this
    // row's. The device is part of the same struct, so devices() has to come after the reset.
    for (ControlState& r : playerControls) r = ControlState();
    devices(0, 1);
    openOn(c.row);
    stepControlsScreen();
    EXPECT_EQ(playerControls[0].*c.binding, 5);
    EXPECT_EQ(playerControls[1].*c.binding, 7);
  }
  // Other rows keep the buttons, and so does a player on the mouse.
  for (const int32_t row : {CTR_SETUP_KEYBOARD, CTR_BACK}) {
    for (ControlState& r : playerControls) r = ControlState();
    devices(0, 1);
    openOn(row);
    stepControlsScreen();
    // 0 and 3 are the defaults of these two bindings; had the row taken the held button, both
    // would read 5.
    EXPECT_EQ(playerControls[0].fire1Button, 0) << row;
    EXPECT_EQ(playerControls[0].pauseButton, 3) << row;
  }
  // Player 2 moves to the mouse while the second joystick still holds button 7, so the 1 expected
  // below is the default left alone.
  devices(0, joystickCount);
  openOn(CTR_FIRE2_BUTTON);
  stepControlsScreen();
  EXPECT_EQ(playerControls[0].fire2Button, 5);
  EXPECT_EQ(playerControls[1].fire2Button, 1);
  joystickStates[0] = JoystickState();
  joystickStates[1] = JoystickState();
}

TEST_F(ControlsScreenTest, VirtualJoysticksAreTheDevicesOnOffer) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  // Each pass attaches one more joystick to those already there, so the counts run 0, 1, 2 with no
  // detaching in between.
  for (int attached = 0; attached <= 2; ++attached) {
    SCOPED_TRACE(attached);
    if (attached > 0) {
      // The arguments after the type are two axes, eight buttons and one hat; a negative result
      // means the attach failed.
      ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 1), 0);
    }
    ASSERT_TRUE(initJoysticks());
    ASSERT_EQ(joystickCount, attached);
    // Player 1 forward from none visits each joystick, then the mouse, then none.
    devices(-1, -1);
    openOn(CTR_PLAYER1_DEVICE);
    std::vector<std::string> seen;
    // One press for each joystick, one for the mouse and one for none close the ring. With two
    // attached, four presses read Gamepad 1, Gamepad 2, Mouse, Keyboard Only.
    for (int i = 0; i < attached + 2; ++i) {
      pressAndStep(VK_RIGHT);
      seen.push_back(deviceRowText(0));
    }
    std::vector<std::string> expected;
    for (int j = 1; j <= attached; ++j) expected.push_back("P1: KB + Gamepad " + std::to_string(j));
    expected.push_back("P1: KB + Mouse");
    expected.push_back("P1: Keyboard Only");
    EXPECT_EQ(seen, expected);
  }
  while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
  ASSERT_TRUE(initJoysticks());  // closes the ones opened above
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(ControlsScreenTest, RowsActAsTheScreenSays) {
  openOn(CTR_PLAYER2_DEVICE);
  pressAndStep(VK_LEFT);  // from disabled back to the mouse
  // With no joystick the ring is only -1 and 0, so one step back from -1 lands on 0, the mouse.
  EXPECT_EQ(playerControls[1].device, 0);
  pressAndStep(VK_ESCAPE);  // no back action here
  pressAndStep('X');
  EXPECT_EQ(screenPhase, SP_ACTIVE);
  EXPECT_EQ(gameState, GS_SETUP_CONTROLS);

  menuCursor = CTR_BACK;
  // Right counts as Select on the keyboard row below, but not on "Back".
  pressAndStep(VK_RIGHT);
  EXPECT_EQ(screenPhase, SP_ACTIVE);
  menuCursor = CTR_SETUP_KEYBOARD;
  pressAndStep(VK_RIGHT);  // Right starts the capture like Select, at once and silently
  EXPECT_EQ(gameState, GS_KEY_BIND);
  EXPECT_EQ(screenPhase, SP_ACTIVE);
  EXPECT_FALSE(soundRequested(SND_MENU_BLIP));

  openOn(CTR_BACK);
  pressAndStep(VK_RETURN);
  EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
  // Leaving takes several steps of fading out. The limit of 20 turns a screen that never leaves
  // into a failed check instead of an endless loop.
  for (int i = 0; i < 20 && gameState == GS_SETUP_CONTROLS; ++i) stepControlsScreen();
  EXPECT_EQ(gameState, GS_CONFIG);
  EXPECT_EQ(menuCursor, 16);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
}

// Escape and Fire2 may be what the player is about to bind, so they leave
// from no row, "Back" included: only Select on "Back" does.
TEST_F(ControlsScreenTest, EscapeAndFire2LeaveFromNoRow) {
  const int keys[] = {VK_ESCAPE, 'X'};  // 'X' is Fire2's key
  for (int32_t row = CTR_PLAYER1_DEVICE; row <= CTR_BACK; ++row) {
    for (const int key : keys) {
      SCOPED_TRACE(testing::Message() << "row " << row << ", key " << key);
      // Known devices and cleared sounds for each key make any reaction of the row visible in the
      // checks below.
      devices(-1, -1);
      clearSounds();
      openOn(row);
      pressAndStep(key);
      // The key is released by hand, so it is not still held when the next one is tried.
      keyDown[key] = 0;
      EXPECT_EQ(gameState, GS_SETUP_CONTROLS);
      EXPECT_EQ(screenPhase, SP_ACTIVE);
      EXPECT_EQ(menuCursor, row);
      EXPECT_EQ(playerControls[0].device, -1);
      EXPECT_EQ(playerControls[1].device, -1);
      EXPECT_FALSE(soundRequested(SND_MENU_BLIP));
    }
  }
}

TEST_F(ControlsScreenTest, CaptureTakesTheLowerKeyFirstAndEveryKeyCounts) {
  openOn(CTR_SETUP_KEYBOARD);
  pressAndStep(VK_RETURN);
  ASSERT_EQ(gameState, GS_KEY_BIND);
  EXPECT_EQ(keyDown[VK_RETURN], 0);  // the Enter that chose the row is not the first binding
  // 'B' goes down first, yet 'A' is bound first because its code is lower. Each step takes one key
  // and releases only that one, so 'B' is still down for the second step.
  press('B');
  press('A');
  EXPECT_TRUE(stepKeyBind());
  EXPECT_EQ(keyBindings[KA_UP], 'A');
  EXPECT_EQ(keyDown['B'], 1);
  EXPECT_TRUE(stepKeyBind());
  EXPECT_EQ(keyBindings[KA_DOWN], 'B');
  EXPECT_TRUE(stepKeyBind());  // nothing held: the step waits
  // Steps count from 1 and name the binding being waited for: after two captures the third is
  // next, and an idle step does not move it.
  EXPECT_EQ(keyBindStep, 3);

  // Escape, Enter and 'T' are keys like any other here; 'T' opens no chat line.
  const int rest[] = {VK_ESCAPE, VK_RETURN, 'T', VK_SPACE, 192, VK_F1};
  for (int key : rest) {
    press(key);
    // Chat input runs while the key is still down, before the capture consumes it, so 'T' has its
    // chance to open a chat line and must not.
    handleChatInput();
    EXPECT_FALSE(messageMng.typing);
    const bool more = stepKeyBind();
    // These six keys fill bindings three to eight, so only the last, VK_F1, makes stepKeyBind()
    // report that nothing more is to come.
    EXPECT_EQ(more, key != VK_F1);
  }
  EXPECT_EQ(gameState, GS_SETUP_CONTROLS);
  EXPECT_EQ(keyBindStep, 0);
  const int32_t expected[8] = {'A', 'B', VK_ESCAPE, VK_RETURN, 'T', VK_SPACE, 192, VK_F1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(keyBindings[i], expected[i]) << i;
  EXPECT_EQ(keyName(192), nullptr);  // shown blank under the table
  // A step outside 1..8 starts at the first binding.
  gameState = GS_KEY_BIND;
  keyBindStep = 12;
  press('Q');
  stepKeyBind();
  EXPECT_EQ(keyBindings[KA_UP], 'Q');
}

TEST_F(ControlsScreenTest, ValuesOutOfRangeAreShownAsTheirDefaults) {
  joystickCount = 1;
  // With one joystick the valid devices are -1, 0 and 1, so 5 is too high and -3 too low.
  devices(5, -3);
  playerControls[0].fire2Button = 40;
  playerControls[1].pauseButton = -1;
  keyBindings[KA_FIRE1] = 0;
  keyBindings[KA_PAUSE] = 300;
  openOn(1);
  // One step without any key press corrects the stored settings themselves, not just the text on
  // screen. Each field falls back to its own default: button 40 becomes 1 for Fire2, and key 0
  // becomes 'Z' for Fire1.
  stepControlsScreen();
  EXPECT_EQ(playerControls[0].device, -1);
  EXPECT_EQ(playerControls[1].device, -1);
  EXPECT_EQ(playerControls[0].fire2Button, 1);
  EXPECT_EQ(playerControls[1].pauseButton, 3);
  EXPECT_EQ(keyBindings[KA_FIRE1], 'Z');
  EXPECT_EQ(keyBindings[KA_PAUSE], 'P');
}

}  // namespace
