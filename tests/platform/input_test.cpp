/*
 * Checks how joystick, mouse and key input turns into the flags in playerControls, with no window
 * and no real device. The tests pass hand-made joystick states to mapJoystickState, or send events
 * through handleMouseButton, handleMouseMove and handleKeyMessage, and then read the flags and
 * globals that result. In play a flag shows what is held; on menu screens it shows a single press,
 * with up and down repeating. The code under test keeps its state in globals, so the fixture
 * resets them before each test. Within a test the order of calls matters, because latches and
 * toggles carry over from one call to the next.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/dispatch.h"
#include "net/state.h"
#include "platform/frame_clock.h"
#include "platform/window.h"
#include "world/game_setup.h"
#include "world/mouse_steering.h"

namespace {

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    gameState = GS_PLAYING;
    gameMode = GM_ENHANCED;
    playerCount = 1;
    netMode = NM_OFF;
    // A record is on the mouse when its device equals joystickCount, so with a count of 0 the
    // mouse is device 0.
    joystickCount = 0;
    for (ControlState& c : playerControls) c = ControlState();
    // The repeat counters live outside ControlState, so resetting the records above does not reset
    // them.
    menuRepeatDelay = menuRepeatTimer = 0.0f;
    frameDelta = 1.0f;
    // The expected pointer values rest on this size: clamping at 799 and 599, and the mapping onto
    // 24 by 16 world units.
    windowWidth = 800;
    windowHeight = 600;
    cursorAngle = 0.0f;
    // Equal to gameState, so the first steering update of a test does not count as leaving play.
    lastSteeringState = GS_PLAYING;
    resetKeyboard();
    // Button events must reach the player records, which is where the mouse tests look for their
    // effect.
    setMouseButtonAction(applyMouseButton);
  }
};

// Builds the state that a poll would deliver. Axes are in game units, -255 to 255 with positive y
// pointing down, and pov is in hundredths of a degree clockwise from up. Button numbers index the
// array unchecked.
JoystickState stick(int x, int y, uint32_t pov = kSysPovCentred, std::vector<int> buttons = {}) {
  JoystickState s;
  s.x = static_cast<int16_t>(x);
  s.y = static_cast<int16_t>(y);
  s.pov = pov;
  for (int b : buttons) s.button[b] = true;
  return s;
}

// The order matters for the brace lists in the tables: {0, 1, 0, 1} means down and right.
struct Flags {
  bool up, down, left, right;
};

TEST_F(Input, HeldStateInPlayFromAxesAndHat) {
  constexpr float kKept = 0.5f;  // the value from the frame before
  // An axis has three zones. Up to 50 the analogue value is 0; from 51 to 200 it is (2 * |x| -
  // 100) / 300, so 150 gives 200 / 300 and 200 gives 1.0. Beyond 200 the direction flag is set
  // instead and the analogue value is left as it was.
  struct Case {
    int x, y;
    uint32_t pov;
    Flags flags;
    float analogX, analogY;
  } cases[] = {
      {150, 0, kSysPovCentred, {0, 0, 0, 0}, 200.0f / 300.0f, 0.0f},
      {250, 0, kSysPovCentred, {0, 0, 0, 1}, kKept, 0.0f},
      {200, 0, kSysPovCentred, {0, 0, 0, 0}, 1.0f, 0.0f},
      {201, 0, kSysPovCentred, {0, 0, 0, 1}, kKept, 0.0f},
      {51, 0, kSysPovCentred, {0, 0, 0, 0}, 2.0f / 300.0f, 0.0f},
      {50, -50, kSysPovCentred, {0, 0, 0, 0}, 0.0f, 0.0f},
      {-150, 0, kSysPovCentred, {0, 0, 0, 0}, -200.0f / 300.0f, 0.0f},
      {-250, 0, kSysPovCentred, {0, 0, 1, 0}, kKept, 0.0f},
      {0, -150, kSysPovCentred, {0, 0, 0, 0}, 0.0f, 200.0f / 300.0f},  // up is positive
      {0, 120, kSysPovCentred, {0, 0, 0, 0}, 0.0f, -140.0f / 300.0f},
      {0, 250, kSysPovCentred, {0, 1, 0, 0}, 0.0f, kKept},
      {0, -255, kSysPovCentred, {1, 0, 0, 0}, 0.0f, kKept},
      {0, 0, 4500, {1, 0, 0, 1}, 0.0f, 0.0f},
      {0, 0, 13500, {0, 1, 0, 1}, 0.0f, 0.0f},
      {0, 0, 22500, {0, 1, 1, 0}, 0.0f, 0.0f},
      {0, 0, 31500, {1, 0, 1, 0}, 0.0f, 0.0f},
      {0, 0, 18000, {0, 1, 0, 0}, 0.0f, 0.0f},
      {0, 0, 4501, {0, 0, 0, 0}, 0.0f, 0.0f},  // only exact hat values count
      {150, 0, 9000, {0, 0, 0, 1}, kKept, 0.0f},  // the hat's right wins over the analogue
  };
  for (int state : {GS_PLAYING, GS_STAGE_INTRO}) {
    gameState = state;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "state " << state << " x " << c.x << " y " << c.y << " pov " << c.pov);
      ControlState r;
      // A value that no row computes, so a kept value can be told from one written as zero.
      r.analogX = r.analogY = kKept;
      mapJoystickState(r, stick(c.x, c.y, c.pov), 1.0f);
      EXPECT_EQ(r.up, c.flags.up);
      EXPECT_EQ(r.down, c.flags.down);
      EXPECT_EQ(r.left, c.flags.left);
      EXPECT_EQ(r.right, c.flags.right);
      EXPECT_FLOAT_EQ(r.analogX, c.analogX);
      EXPECT_FLOAT_EQ(r.analogY, c.analogY);
    }
  }
}

// The bindings differ from one another and the stick presses 7 and 31 only, so a flag that read
// the wrong button would show. Button 31 is the highest index used here.
TEST_F(Input, HeldButtonsFollowTheirBindings) {
  ControlState r;
  r.fire1Button = 7;
  r.fire2Button = 0;
  r.fire3Button = 31;
  r.pauseButton = 12;
  for (int frame = 0; frame < 2; ++frame) {  // held, not pressed: true on every frame
    mapJoystickState(r, stick(0, 0, kSysPovCentred, {7, 31}), 1.0f);
    EXPECT_TRUE(r.fire1);
    EXPECT_FALSE(r.fire2);
    EXPECT_TRUE(r.fire3);
    EXPECT_FALSE(r.pause);
  }
}

// The frames, out of `frames`, on which a held down direction reports a press.
std::vector<int> downPresses(ControlState& r, int frames, float dt) {
  std::vector<int> fired;
  for (int f = 0; f < frames; ++f) {
    // The record keeps its latch between calls, so a caller must centre the stick before a new
    // series can start with a press on frame 0.
    mapJoystickState(r, stick(0, 255), dt);
    if (r.down) fired.push_back(f);
  }
  return fired;
}

TEST_F(Input, MenuAutoRepeatFiresAtOnceThenAfterTheDelayThenAtTheRate) {
  gameState = GS_TITLE;
  ControlState r;
  // The delay and the rate count down to zero; the press comes on the frame after.
  EXPECT_EQ(downPresses(r, 50, 1.0f), (std::vector<int>{0, 31, 37, 43, 49}));
  // Centring the stick releases the latch; without this the next series would go on repeating
  // instead of starting afresh.
  mapJoystickState(r, stick(0, 0), 1.0f);
  EXPECT_FALSE(r.down);
  EXPECT_FALSE(r.directionLatch[CL_DOWN]);
  // Pressing again restarts the delay.
  EXPECT_EQ(downPresses(r, 32, 1.0f), (std::vector<int>{0, 31}));
  // Units, not frames: at half-unit frames the delay lasts twice as many frames.
  mapJoystickState(r, stick(0, 0), 1.0f);
  // Thirty units take 60 frames of 0.5, so the second press falls on frame 61. The rate of 5 units
  // takes 10 more frames, and the third press falls on frame 72.
  EXPECT_EQ(downPresses(r, 75, 0.5f), (std::vector<int>{0, 61, 72}));
}

TEST_F(Input, MenuUpRepeatsLikeDownWithTheHat) {
  gameState = GS_DIFFICULTY;
  ControlState r;
  std::vector<int> fired;
  for (int f = 0; f < 40; ++f) {
    // A pov of 0 is the hat pushed up, not the hat at rest, which is kSysPovCentred.
    mapJoystickState(r, stick(0, 0, 0), 1.0f);
    if (r.up) fired.push_back(f);
    EXPECT_FALSE(r.down);
  }
  EXPECT_EQ(fired, (std::vector<int>{0, 31, 37}));
}

TEST_F(Input, MenuSidewaysAndButtonsReportOncePerPush) {
  gameState = GS_CONFIG;
  ControlState r;
  // The steps share one record, so each depends on those before it. A sideways push latches beyond
  // 200 and is released below 200. Right therefore stays latched through the step at 200 and gives
  // no new press at 255, but 199 releases it and the hat can press again. On the left, -201 after
  // -200 reports nothing, while -201 after -199 does.
  struct Step {
    JoystickState s;
    bool right, left, fire1, pause;
  } steps[] = {
      {stick(255, 0, kSysPovCentred, {0}), 1, 0, 1, 0},
      {stick(255, 0, kSysPovCentred, {0}), 0, 0, 0, 0},
      {stick(200, 0), 0, 0, 0, 0},  // 200 is neither pushed nor released
      {stick(255, 0, kSysPovCentred, {3}), 0, 0, 0, 1},
      {stick(199, 0, kSysPovCentred, {3}), 0, 0, 0, 0},
      {stick(0, 0, 9000), 1, 0, 0, 0},
      {stick(-255, 0, 27000, {0}), 0, 1, 1, 0},
      {stick(-255, 0), 0, 0, 0, 0},
      {stick(-200, 0), 0, 0, 0, 0},
      {stick(-201, 0), 0, 0, 0, 0},
      {stick(-199, 0), 0, 0, 0, 0},
      {stick(-201, 0), 0, 1, 0, 0},
  };
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "step " << n++);
    mapJoystickState(r, step.s, 1.0f);
    EXPECT_EQ(r.right, step.right);
    EXPECT_EQ(r.left, step.left);
    EXPECT_EQ(r.fire1, step.fire1);
    EXPECT_EQ(r.pause, step.pause);
  }
}

// The fire and direction flags must survive updateControls, because for these records they come
// from elsewhere. A toggled mouse button, for example, has to stay on between events.
TEST_F(Input, RecordsWithoutAJoystickOnlyLoseTheirAnalogueValue) {
  joystickCount = 0;
  playerControls[0].device = -1;
  playerControls[1].device = 0;  // the mouse, with no joystick
  for (int r = 0; r < 2; ++r) {
    playerControls[r].analogX = playerControls[r].analogY = 0.5f;
    playerControls[r].fire1 = playerControls[r].up = true;
  }
  updateControls();
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(playerControls[r].analogX, 0.0f);
    EXPECT_EQ(playerControls[r].analogY, 0.0f);
    EXPECT_TRUE(playerControls[r].fire1);
    EXPECT_TRUE(playerControls[r].up);
  }
}

TEST_F(Input, MouseButtonsHoldInClassicAndToggleElsewhere) {
  playerControls[0].device = 0;  // the mouse: joystickCount is 0
  ControlState& c = playerControls[0];
  struct Step {
    int button;
    bool down;
    bool fire1, fire2, fire3;
  };
  // Presses toggle and releases do nothing for left and right. The two exclude each other:
  // pressing right while fire1 is on switches to fire2, and left switches back. The middle button
  // is held in this mode too, and leaves fire1 alone.
  const Step enhanced[] = {
      {MB_LEFT, true, 1, 0, 0},  {MB_LEFT, false, 1, 0, 0}, {MB_LEFT, true, 0, 0, 0},
      {MB_LEFT, false, 0, 0, 0}, {MB_LEFT, true, 1, 0, 0},  {MB_RIGHT, true, 0, 1, 0},
      {MB_RIGHT, false, 0, 1, 0}, {MB_LEFT, true, 1, 0, 0}, {MB_MIDDLE, true, 1, 0, 1},
      {MB_MIDDLE, false, 1, 0, 0},
  };
  // Here each flag follows its own button, so left and right can be on together.
  const Step held[] = {
      {MB_LEFT, true, 1, 0, 0},  {MB_RIGHT, true, 1, 1, 0}, {MB_LEFT, false, 0, 1, 0},
      {MB_RIGHT, false, 0, 0, 0}, {MB_MIDDLE, true, 0, 0, 1}, {MB_MIDDLE, false, 0, 0, 0},
  };
  // Toggling needs both a mode other than classic and a state in play. The last run shows that
  // enhanced mode falls back to holding on the clear screen.
  struct Run {
    int mode, state;
    const Step* steps;
    size_t count;
  } runs[] = {
      {GM_ENHANCED, GS_PLAYING, enhanced, std::size(enhanced)},
      {GM_MISSION, GS_STAGE_INTRO, enhanced, std::size(enhanced)},
      {GM_CLASSIC, GS_PLAYING, held, std::size(held)},
      {GM_ENHANCED, GS_STAGE_CLEAR, held, std::size(held)},
  };
  for (const Run& run : runs) {
    gameMode = run.mode;
    gameState = run.state;
    // A toggle left on by the run before would invert the results of this one. The reset also
    // loses the device, so it is set again.
    c = ControlState();
    c.device = 0;
    for (size_t i = 0; i < run.count; ++i) {
      const Step& s = run.steps[i];
      SCOPED_TRACE(testing::Message() << "mode " << run.mode << " state " << run.state << " step " << i);
      handleMouseButton(s.button, s.down);
      EXPECT_EQ(c.fire1, s.fire1);
      EXPECT_EQ(c.fire2, s.fire2);
      EXPECT_EQ(c.fire3, s.fire3);
    }
  }
}

TEST_F(Input, MouseButtonsReachOnlyMousePlayersInPlay) {
  playerControls[0].device = -1;
  playerControls[1].device = 0;  // player 2 on the mouse
  handleMouseButton(MB_LEFT, true);
  EXPECT_FALSE(playerControls[1].fire1);  // one player only
  playerCount = 2;
  handleMouseButton(MB_LEFT, true);
  EXPECT_TRUE(playerControls[1].fire1);
  EXPECT_FALSE(playerControls[0].fire1);
  // Taken as a press in play, the next click would toggle fire1 off.
  gameState = GS_PAUSED;
  handleMouseButton(MB_LEFT, true);
  EXPECT_TRUE(playerControls[1].fire1);
}

TEST_F(Input, MousePlayerExistence) {
  // Player 2's record counts only with two players and no network game. Player 1's record still
  // counts for a network client.
  struct Case {
    int device0, device1, players, net;
    bool exists;
  } cases[] = {
      {0, -1, 1, NM_OFF, true},     {-1, 0, 1, NM_OFF, false},   {-1, 0, 2, NM_OFF, true},
      {-1, 0, 2, NM_SERVER, false}, {0, -1, 2, NM_CLIENT, true}, {-1, -1, 2, NM_OFF, false},
  };
  for (const Case& c : cases) {
    playerControls[0].device = c.device0;
    playerControls[1].device = c.device1;
    playerCount = c.players;
    netMode = c.net;
    EXPECT_EQ(mousePlayerExists(), c.exists) << c.device0 << " " << c.device1 << " " << c.players << " " << c.net;
  }
}

TEST_F(Input, LeavingPlayClearsTheMousePlayersFlagsOnce) {
  playerControls[0].device = 0;
  ControlState& c = playerControls[0];
  mouseX = 799;  // far right of the ship: steer right
  mouseY = 300;
  updateMouseSteering();
  EXPECT_TRUE(c.right);
  // The spin is 4 degrees per frame unit, and frameDelta is 1.0.
  EXPECT_FLOAT_EQ(cursorAngle, 4.0f);
  handleMouseButton(MB_LEFT, true);  // continuous fire on
  ASSERT_TRUE(c.fire1);

  gameState = GS_PAUSED;
  updateMouseSteering();
  EXPECT_FALSE(c.fire1);
  EXPECT_FALSE(c.right);
  EXPECT_FLOAT_EQ(cursorAngle, 4.0f);  // the cursor stops spinning

  c.fire1 = true;  // set again by someone else: not cleared a second time
  updateMouseSteering();
  EXPECT_TRUE(c.fire1);
  // Going from paused to the title is another change of state, so the flags are cleared again.
  gameState = GS_TITLE;
  updateMouseSteering();
  EXPECT_FALSE(c.fire1);
}

TEST_F(Input, CursorSpinWrapsPast360) {
  playerControls[0].device = 0;
  // 358 + 1.5 * 4 = 364, which wraps to 4 and is not reset to 0.
  cursorAngle = 358.0f;
  frameDelta = 1.5f;
  updateMouseSteering();
  EXPECT_FLOAT_EQ(cursorAngle, 4.0f);
}

TEST_F(Input, PointerToWorldSpansTheViewAtTheShipsDepth) {
  // The window covers x from -12 to 12 and y from 8 down to -8. Pixel 200 of 800 gives 200 / 800 *
  // 24 - 12 = -6, and pixel 450 of 600 gives 8 - 450 / 600 * 16 = -4.
  struct Case {
    int px, py;
    float wx, wy;
  } cases[] = {{0, 0, -12.0f, 8.0f}, {800, 600, 12.0f, -8.0f}, {400, 300, 0.0f, 0.0f}, {200, 450, -6.0f, -4.0f}};
  for (const Case& c : cases) {
    float wx = 99.0f, wy = 99.0f;
    pointerToWorld(c.px, c.py, wx, wy);
    EXPECT_FLOAT_EQ(wx, c.wx) << c.px << "," << c.py;
    EXPECT_FLOAT_EQ(wy, c.wy) << c.px << "," << c.py;
  }
}

TEST_F(Input, SteeringTowardsATargetWithSlack) {
  // The ship steers only when it is off target by more than the slack, which lies between 0.14 and
  // 0.2 on each axis. Without slack it would jitter around the pointer. A ship right of the target
  // steers left, and one above it steers down.
  struct Case {
    float shipX, shipY;
    Flags flags;
  } cases[] = {
      {0.0f, 0.0f, {0, 0, 0, 0}},   {0.14f, -0.14f, {0, 0, 0, 0}}, {0.2f, 0.0f, {0, 0, 1, 0}},
      {-0.2f, 0.0f, {0, 0, 0, 1}},  {0.0f, 0.2f, {0, 1, 0, 0}},    {0.0f, -0.2f, {1, 0, 0, 0}},
      {-3.0f, 5.0f, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    ControlState r;
    // Flags from an earlier frame must be cleared as well as set, so they start out true.
    r.up = r.down = r.left = r.right = true;
    steerTowards(r, c.shipX, c.shipY, 0.0f, 0.0f);
    SCOPED_TRACE(testing::Message() << c.shipX << "," << c.shipY);
    EXPECT_EQ(r.up, c.flags.up);
    EXPECT_EQ(r.down, c.flags.down);
    EXPECT_EQ(r.left, c.flags.left);
    EXPECT_EQ(r.right, c.flags.right);
  }
}

TEST_F(Input, KeysAndPointerFromWindowMessages) {
  handleKeyMessage('Z', true);
  handleKeyMessage(VK_SHIFT, true);
  handleKeyMessage(300, true);  // beyond the table: ignored
  handleKeyMessage(-1, true);
  EXPECT_EQ(keyDown[static_cast<int>('Z')], 1);
  EXPECT_EQ(shiftDown, 1);
  // Without this call the release below would be put off until the end of the frame, and keyDown
  // would still read 1.
  endKeyFrame();  // a frame saw the press
  handleKeyMessage('Z', false);
  handleKeyMessage(VK_SHIFT, false);
  EXPECT_EQ(keyDown[static_cast<int>('Z')], 0);
  EXPECT_EQ(shiftDown, 0);

  // Positions are clamped to the window, 0 to 799 and 0 to 599. The last row checks that the full
  // number is used: cut to 16 bits, 65536 would become 0 instead of 599.
  const struct {
    int x, y, mx, my;
  } moves[] = {{10, 20, 10, 20}, {-5, 700, 0, 599}, {900, -3, 799, 0}, {70000, 65536, 799, 599}};
  for (const auto& m : moves) {
    handleMouseMove(m.x, m.y);
    EXPECT_EQ(mouseX, m.mx);
    EXPECT_EQ(mouseY, m.my);
  }
}

TEST_F(Input, APressLetGoBeforeAnyFrameSawItReachesOneFrame) {
  const int z = 'Z';
  handleKeyMessage(z, true);
  handleKeyMessage(z, false);
  EXPECT_EQ(keyDown[z], 1) << "the frame still sees the tap";
  endKeyFrame();
  EXPECT_EQ(keyDown[z], 0) << "and lets it go after";

  // A screen that latched the tap keeps it latched.
  handleKeyMessage(z, true);
  handleKeyMessage(z, false);
  // The pending release must only ever clear the key, never bring back a press that a screen has
  // used up.
  keyDown[z] = 0;
  endKeyFrame();
  EXPECT_EQ(keyDown[z], 0);

  // Let go, then pressed again before the frame: held, and held after it.
  handleKeyMessage(z, true);
  handleKeyMessage(z, false);
  // The new press cancels the pending release; otherwise endKeyFrame would let go of a key that is
  // still down.
  handleKeyMessage(z, true);
  endKeyFrame();
  EXPECT_EQ(keyDown[z], 1);
  handleKeyMessage(z, false);
  EXPECT_EQ(keyDown[z], 0) << "a press a frame saw is let go at once";
}

TEST_F(Input, HeldInputIsDroppedUntilLetGo) {
  // Keys: a held key and its auto-repeat do nothing; once let go, a new
  // press acts, and so does a key pressed after the drop.
  handleKeyMessage('Z', true);
  // keyDown now reads 0, so ignoreHeldInput cannot rely on it alone to find the keys that are
  // physically held.
  keyDown[static_cast<int>('Z')] = 0;  // a screen latched the press; the key is still down
  handleKeyMessage(VK_RETURN, true);
  ignoreHeldInput();
  EXPECT_EQ(keyDown[VK_RETURN], 0);
  handleKeyMessage('Z', true);  // the keyboard repeats both
  handleKeyMessage(VK_RETURN, true);
  EXPECT_EQ(keyDown[static_cast<int>('Z')], 0);
  EXPECT_EQ(keyDown[VK_RETURN], 0);
  handleKeyMessage(VK_UP, true);
  EXPECT_EQ(keyDown[VK_UP], 1) << "a press after the drop acts";
  handleKeyMessage('Z', false);
  handleKeyMessage('Z', true);
  EXPECT_EQ(keyDown[static_cast<int>('Z')], 1) << "pressed again";
  EXPECT_EQ(keyDown[VK_RETURN], 0);

  // A joystick button held through the drop reports no press until it is let go.
  gameState = GS_CREDITS;
  joystickCount = 1;
  ControlState& pad = playerControls[0];
  pad.device = 0;
  // ignoreHeldInput takes no state as an argument, so the held button has to be in the polled
  // states before the call.
  joystickStates[0] = stick(0, 0, kSysPovCentred, {0});
  ignoreHeldInput();
  const JoystickState held = stick(0, 0, kSysPovCentred, {0});
  mapJoystickState(pad, held, 1.0f);
  EXPECT_FALSE(pad.fire1);
  // One frame with the button up ends the drop, and the next push then counts as new.
  mapJoystickState(pad, stick(0, 0), 1.0f);
  mapJoystickState(pad, held, 1.0f);
  EXPECT_TRUE(pad.fire1);

  // A mouse player's button held on the clear screen counts again only when pressed anew.
  gameState = GS_STAGE_CLEAR;
  // With one joystick, device 0 is that joystick and device 1 is the mouse.
  pad.device = joystickCount;
  handleMouseButton(MB_LEFT, true);
  ASSERT_TRUE(pad.fire1);
  ignoreHeldInput();
  EXPECT_FALSE(pad.fire1);
  handleMouseButton(MB_LEFT, false);
  handleMouseButton(MB_LEFT, true);
  EXPECT_TRUE(pad.fire1);
}

}  // namespace
