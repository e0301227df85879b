// The transition as a player sees it: a white fade, walls that sweep in from
// the left or from the top, and the weak flash.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "frontend/transition.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"

namespace {

class TransitionPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    sizeTestWindow();
    useGameDrawDefaults();
    initScreenTransition();
    transitionIn = 0;
    transitionInTime = 0.0f;
  }
  // Black picture, the transition drawn over it.
  static void draw() {
    clearToBlack();
    drawScreenTransition();
  }
  // Red level at a pixel, y from the top.
  static int level(int x, int y) { return pixelFromTop(x, y).r; }
  static void coverHalfway(int32_t kind) {
    transitionOutKind = kind;
    transitionOut = 1;
    for (int i = 0; i < 15; ++i) updateScreenTransition(1.0f);
  }
};

TEST_F(TransitionPicture, IdleDrawsNothing) {
  draw();
  EXPECT_EQ(level(512, 384), 0);
}

TEST_F(TransitionPicture, FadeWhitensTheWholePicture) {
  coverHalfway(TOK_FADE);
  draw();
  EXPECT_NEAR(level(512, 384), 127, 2);
  for (int i = 0; i < 14; ++i) updateScreenTransition(1.0f);
  draw();
  for (const int x : {0, 512, 1023})
    for (const int y : {0, 384, 767}) EXPECT_GE(level(x, y), 245) << x << "," << y;
  // The GL defaults the other drawers rely on are back.
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(TransitionPicture, HorizontalWallComesFromTheLeft) {
  coverHalfway(TOK_WIPE_X);
  draw();
  EXPECT_EQ(level(50, 384), 255);
  EXPECT_EQ(level(300, 100), 255);
  EXPECT_EQ(level(1000, 384), 0);
  const int edge = level(512, 384);
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255) << "a soft edge at the front of the wall";
}

TEST_F(TransitionPicture, VerticalWallComesDownFromTheTop) {
  coverHalfway(TOK_WIPE_Y);
  draw();
  EXPECT_EQ(level(512, 20), 255);
  EXPECT_EQ(level(100, 200), 255);
  EXPECT_EQ(level(512, 750), 0);
}

TEST_F(TransitionPicture, FlashIsAQuarterWhite) {
  requestFlash(kFlashTime);
  updateScreenTransition(0.0f);
  draw();
  EXPECT_NEAR(level(512, 384), 64, 2);
}

}  // namespace
