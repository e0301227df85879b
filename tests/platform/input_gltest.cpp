// The steering cursor as a player sees it, and joystick input while the
// game's window does not have the focus.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/mouse_cursor.h"
#include "game/dispatch.h"
#include "platform/input.h"
#include "render/textures.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "world/game_setup.h"
#include "world/mouse_steering.h"

namespace {

class MouseCursor : public ::testing::Test {
 protected:
  void SetUp() override {
    sizeTestWindow();
    useGameDrawDefaults();
    makeSolidTexture(TEX_CURSOR, 255, 255, 255);

    joystickCount = 0;
    playerControls[0] = ControlState();
    playerControls[0].device = 0;  // the mouse
    playerCount = 1;
    gameState = GS_PLAYING;
    cursorAngle = 0.0f;
    mouseX = 256;  // a quarter from the left, a quarter from the top
    mouseY = 192;
  }
  void TearDown() override {
    deleteSolidTexture(TEX_CURSOR);
  }
  // Grey level at a pixel given in window coordinates, y from the top.
  static int grey(int x, int y) { return pixelFromTop(x, y).r; }
  // Where the cursor's centre lands: the pointer mapped onto the play plane
  // (a view slightly narrower than the perspective's, so the picture sits a
  // little towards the middle), seen through the 45-degree projection.
  static void cursorCentre(int& x, int& y) {
    float wx = 0.0f, wy = 0.0f;
    pointerToWorld(mouseX, mouseY, wx, wy);
    const double pixelsPerUnit = (kGlTestHeight / 2.0) / (20.0 * std::tan(22.5 * M_PI / 180.0));
    x = static_cast<int>(std::lround(kGlTestWidth / 2.0 + wx * pixelsPerUnit));
    y = static_cast<int>(std::lround(kGlTestHeight / 2.0 - wy * pixelsPerUnit));
  }
  static void drawOnBlack() {
    clearToBlack();
    drawMouseCursor();
    glFinish();
  }
};

TEST_F(MouseCursor, DarkGreySquareUnderThePointerInPlay) {
  drawOnBlack();
  int cx = 0, cy = 0;
  cursorCentre(cx, cy);
  EXPECT_LT(std::abs(cx - 256) + std::abs(cy - 192), 40);  // near the pointer
  // A square 1.5 units wide, about 70 pixels.
  EXPECT_NEAR(grey(cx, cy), 64, 2);
  EXPECT_NEAR(grey(cx + 30, cy - 30), 64, 2);
  EXPECT_NEAR(grey(cx - 30, cy + 30), 64, 2);
  EXPECT_EQ(grey(cx + 40, cy), 0);
  EXPECT_EQ(grey(cx, cy - 40), 0);
  EXPECT_EQ(grey(768, 576), 0);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(MouseCursor, SpinTurnsTheSquare) {
  cursorAngle = 45.0f;
  drawOnBlack();
  int cx = 0, cy = 0;
  cursorCentre(cx, cy);
  EXPECT_NEAR(grey(cx, cy), 64, 2);
  EXPECT_EQ(grey(cx + 30, cy - 30), 0);    // the corner has turned away
  EXPECT_NEAR(grey(cx + 44, cy), 64, 2);   // and points along the axis now
}

TEST_F(MouseCursor, NotDrawnInMenusOrWithoutAMousePlayer) {
  int cx = 0, cy = 0;
  cursorCentre(cx, cy);
  gameState = GS_TITLE;
  drawOnBlack();
  EXPECT_EQ(grey(cx, cy), 0);
  gameState = GS_STAGE_INTRO;
  playerControls[0].device = -1;
  drawOnBlack();
  EXPECT_EQ(grey(cx, cy), 0);
  playerControls[0].device = 0;
  drawOnBlack();
  EXPECT_NEAR(grey(cx, cy), 64, 2);
}

// The test window has no keyboard focus, as when another window is in front.
TEST(JoystickInBackground, StickMovesReachTheGameWithoutTheFocus) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 1), 0) << SDL_GetError();
  ASSERT_TRUE(initJoysticks());
  ASSERT_EQ(joystickCount, 1);
  SDL_Joystick* const stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(0));
  SDL_JoystickSetVirtualAxis(stick, 0, 32767);
  SDL_JoystickSetVirtualButton(stick, 1, 1);
  gameState = GS_PLAYING;
  updateControls();
  EXPECT_EQ(joystickStates[0].x, 255);
  EXPECT_TRUE(playerControls[0].right);
  EXPECT_TRUE(playerControls[0].fire2);
  SDL_JoystickDetachVirtual(0);
}

}  // namespace
