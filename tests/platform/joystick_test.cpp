// The real polling code against SDL's virtual joysticks; no display needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/dispatch.h"
#include "platform/input.h"

namespace {

// Each test plugs in its own virtual sticks and unplugs them afterwards, so none leak into the
// next test. Sticks must be attached before initJoysticks or listJoysticks, which work on what is
// present at that moment.
class VirtualJoysticks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    gameState = GS_PLAYING;
  }
  // Indices close up after a detach, so removing index 0 repeatedly reaches every stick. This has
  // to happen before the subsystem is shut down.
  void TearDown() override {
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  // Plugs in a stick with two axes and one hat and returns its index. The check is an EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  static int attach(int buttons = 32) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, buttons, 1);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
  }
  // The opened device of a virtual stick, found by its index.
  static SDL_Joystick* device(int index) {
    // SDL finds a joystick by instance ID only while it is open, so this gives null until the code
    // under test has opened the stick. The index is looked up on each call because a detach can
    // shift it.
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  }
};

TEST_F(VirtualJoysticks, NoneAttachedIsNoFailure) {
  EXPECT_TRUE(initJoysticks());
  EXPECT_EQ(joystickCount, 0);
  for (const ControlState& c : playerControls) EXPECT_EQ(c.device, -1);
}

TEST_F(VirtualJoysticks, AxisHatAndButtonReachPlayerOnesRecordAndUnpluggingCentres) {
  attach();
  attach();
  ASSERT_TRUE(initJoysticks());
  ASSERT_EQ(joystickCount, 2);
  EXPECT_EQ(playerControls[0].device, 0);
  EXPECT_EQ(playerControls[1].device, 1);
  EXPECT_EQ(playerControls[2].device, -1);
  EXPECT_EQ(playerControls[0].fire1Button, 0);
  EXPECT_EQ(playerControls[0].pauseButton, 3);
  EXPECT_TRUE(joystickAlive[0]);
  EXPECT_NE(std::string(joystickNames[0]), "");

  SDL_Joystick* const first = device(0);
  ASSERT_NE(first, nullptr);
  SDL_JoystickSetVirtualAxis(first, 0, 32767);
  SDL_JoystickSetVirtualAxis(first, 1, -16384);
  SDL_JoystickSetVirtualHat(first, 0, SDL_HAT_DOWN);
  SDL_JoystickSetVirtualButton(first, 0, 1);
  SDL_JoystickSetVirtualButton(first, 31, 1);
  // SDL applies values set on a virtual stick at its next update, so the changes above show only
  // after this poll.
  updateControls();
  EXPECT_EQ(joystickStates[0].x, 255);
  EXPECT_EQ(joystickStates[0].y, -127);
  EXPECT_EQ(joystickStates[0].pov, 18000u);
  EXPECT_TRUE(joystickStates[0].button[31]);
  const ControlState& p1 = playerControls[0];
  EXPECT_TRUE(p1.right);
  EXPECT_TRUE(p1.down);  // the hat
  EXPECT_FALSE(p1.up);
  // The stick leans up while the hat points down. The hat sets the down flag, yet the axis still
  // gives its analogue value: (-254 + 100) / -300, about 0.513.
  EXPECT_FLOAT_EQ(p1.analogY, (2.0f * -127 + 100.0f) * -0.0033333334f);
  EXPECT_TRUE(p1.fire1);
  EXPECT_FALSE(p1.fire2);
  EXPECT_FALSE(playerControls[1].right);  // the second stick is still centred

  SDL_JoystickSetVirtualAxis(first, 0, -32768);
  SDL_JoystickSetVirtualHat(first, 0, SDL_HAT_CENTERED);
  updateControls();
  EXPECT_EQ(joystickStates[0].x, -255);
  EXPECT_EQ(joystickStates[0].pov, kSysPovCentred);
  EXPECT_TRUE(p1.left);
  EXPECT_FALSE(p1.down);

  // Unplugged during play: no error, and from then on centred and dead.
  ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
  // The last polled values must not stick, or the ship would go on moving and firing after the
  // unplugging.
  updateControls();
  EXPECT_FALSE(joystickAlive[0]);
  EXPECT_EQ(joystickStates[0].x, 0);
  EXPECT_EQ(joystickStates[0].y, 0);
  EXPECT_EQ(joystickStates[0].pov, kSysPovCentred);
  EXPECT_FALSE(joystickStates[0].button[0]);
  EXPECT_FALSE(p1.left || p1.right || p1.up || p1.down || p1.fire1);
  EXPECT_EQ(p1.analogX, 0.0f);
  // The dead stick keeps its slot, so the second one stays at index 1 and with its player.
  EXPECT_TRUE(joystickAlive[1]);
}

TEST_F(VirtualJoysticks, OneThatCannotBeOpenedIsLeftOutAndTheRestPlay) {
  attach(4);
  attach(4);
  attach(4);
  // Listing and opening are called separately here, so that a stick can vanish between the two.
  ASSERT_TRUE(listJoysticks());
  ASSERT_EQ(joystickCount, 3);
  // Unplugged between the listing and the opening: the last listed device
  // no longer exists.
  ASSERT_EQ(SDL_JoystickDetachVirtual(1), 0);
  ::testing::internal::CaptureStderr();
  // Three sticks were listed but only indices 0 and 1 remain, so opening index 2 fails. The
  // message counts from 1 and calls it joystick 3.
  openListedJoysticks();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(joystickCount, 2);
  EXPECT_NE(said.find("joystick 3 could not be opened"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_TRUE(joystickAlive[0] && joystickAlive[1]);
  EXPECT_FALSE(joystickAlive[2]);
  EXPECT_EQ(playerControls[0].device, 0);
  EXPECT_EQ(playerControls[1].device, 1);
  EXPECT_EQ(playerControls[2].device, -1);
  // Index 1 is now the stick that was attached third, and slot 1 must read from it.
  SDL_JoystickSetVirtualButton(device(1), 2, 1);
  pollJoysticks();
  EXPECT_TRUE(joystickStates[1].button[2]);

  // None of them opens: no joystick, and no failure.
  ASSERT_TRUE(listJoysticks());
  while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
  ::testing::internal::CaptureStderr();
  openListedJoysticks();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(joystickCount, 0);
  for (const ControlState& c : playerControls) EXPECT_EQ(c.device, -1);
}

TEST_F(VirtualJoysticks, OnlyTheFirstEightOfNineAreUsed) {
  for (int i = 0; i < 9; ++i) attach(4);
  ASSERT_TRUE(initJoysticks());
  EXPECT_EQ(joystickCount, 8);
  EXPECT_EQ(playerControls[2].device, 2);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(joystickAlive[i]) << i;
  // The eighth stick is read, the ninth is not.
  SDL_JoystickSetVirtualButton(device(7), 2, 1);
  pollJoysticks();
  EXPECT_TRUE(joystickStates[7].button[2]);
  EXPECT_FALSE(joystickStates[7].button[3]);  // a stick with four buttons reads no more
}

TEST(JoystickUnits, AxesAndHatInTheGamesUnits) {
  // Scaling rounds to the nearest unit: 128 * 255 / 32768 is about 0.996 and gives 1, where
  // cutting off the fraction would give 0. Both ends of the uneven raw range reach a full 255.
  const struct {
    int16_t raw, scaled;
  } axes[] = {{-32768, -255}, {-1, 0}, {0, 0}, {128, 1}, {16384, 128}, {32767, 255}};
  for (const auto& a : axes) EXPECT_EQ(sysScaleAxis(a.raw), a.scaled) << a.raw;
  // Angles run clockwise from up in hundredths of a degree. Opposite directions together have no
  // angle, so they count as centred.
  const struct {
    uint8_t hat;
    uint32_t pov;
  } hats[] = {{SDL_HAT_CENTERED, kSysPovCentred}, {SDL_HAT_UP, 0},      {SDL_HAT_RIGHTUP, 4500},
              {SDL_HAT_RIGHT, 9000},              {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000},
              {SDL_HAT_LEFTDOWN, 22500},          {SDL_HAT_LEFT, 27000}, {SDL_HAT_LEFTUP, 31500},
              {SDL_HAT_UP | SDL_HAT_DOWN, kSysPovCentred}};
  for (const auto& h : hats) EXPECT_EQ(sysPovFromHat(h.hat), h.pov) << int(h.hat);
}

}  // namespace
