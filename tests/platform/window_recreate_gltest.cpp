// A window re-created as "Apply Video Changes" asks: the new size, every GL
// resource made again, and what the display refuses taken back instead of
// kept. The game's own window replaces the test surface here.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "frontend/menu_background.h"
#include "frontend/title.h"
#include "platform/system/sys_window.h"
#include "platform/window.h"
#include "render/fonts.h"
#include "render/textures.h"
#include "tests/gl_context.h"
#include "tests/frontend/screen_picture.h"

namespace {

class WindowRecreate : public ScreenPictureTest {
 protected:
  void SetUp() override {
    videoFallbackNotice = VF_NONE;
    ASSERT_TRUE(openGameWindow(2, 1024, 768));
    ScreenPictureTest::SetUp();
  }
  // The suites after this one draw in the shared test window with the video
  // settings they started with.
  void TearDown() override {
    videoFallbackNotice = VF_NONE;
    ASSERT_TRUE(closeGameWindow());
  }

  static bool recreate() {
    recreateWindowRequest = 1;
    const bool ok = recreateWindowIfRequested();
    useGameDrawDefaults();
    return ok;
  }
  static GLint viewportWidth() {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return viewport[2];
  }
  // The title's menu drawn in the window as it is now: lit pixels in its rows.
  static int titleMenuPixels() {
    gameState = GS_TITLE;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    runTitleScreen();
    drawMenuBackground();
    return countPixels(static_cast<int>(toScreenX(-0.09f)), static_cast<int>(toScreenY(0.15f)),
                       static_cast<int>(toScreenX(0.1f)), static_cast<int>(toScreenY(0.5f)), white);
  }
};

TEST_F(WindowRecreate, ANewSizeComesBackWithEveryResource) {
  initMenuBackground();
  ASSERT_GT(titleMenuPixels(), 200);
  resolutionIndex = 1;
  ASSERT_TRUE(recreate());
  EXPECT_EQ(windowWidth, 800);
  EXPECT_EQ(windowHeight, 600);
  EXPECT_EQ(viewportWidth(), 800);
  EXPECT_EQ(fontsBuilt, 1);
  EXPECT_EQ(normalFont.height, 600 / 32);
  EXPECT_TRUE(glIsTexture(textures[TEX_TITLE]));
  EXPECT_TRUE(glIsList(normalFont.listBase + 'A'));
  EXPECT_GT(titleMenuPixels(), 150);
  EXPECT_EQ(videoFallbackNotice, VF_NONE);
}

TEST_F(WindowRecreate, ARefusedSampleCountIsTakenBackAndSaid) {
  aaSamples = 16;  // no software renderer offers sixteen
  ASSERT_TRUE(recreate());
  EXPECT_EQ(aaSamples, 1);
  EXPECT_EQ(videoFallbackNotice, VF_AA_REFUSED);
  EXPECT_EQ(fontsBuilt, 1);
}

TEST_F(WindowRecreate, FullscreenTheDisplayLacksGoesWindowedWithoutAQuestion) {
  resolutionIndex = 19;  // 2560x1600: no display here offers it
  windowed = 0;
  ASSERT_TRUE(recreate());
  EXPECT_EQ(fullscreen, 0);
  EXPECT_EQ(windowed, 1);
  EXPECT_EQ(windowWidth, 2560);
  EXPECT_EQ(fontsBuilt, 1);
  EXPECT_EQ(videoFallbackNotice, VF_FULLSCREEN_REFUSED);
  EXPECT_STREQ(videoFallbackText(), "The display has no fullscreen mode of 2560x1600: the game stays in a window");
}

// Alt+Enter from a window the window manager keeps smaller than the size
// chosen (2560x1600 on a smaller desktop): the notice names the size asked
// for, not the one the window was left.
TEST_F(WindowRecreate, TheFullscreenNoticeNamesTheSizeAskedFor) {
  SysEvent resized;
  resized.type = SE_RESIZE;
  resized.x = 1024;
  resized.y = 740;
  resolutionIndex = 19;
  ASSERT_TRUE(recreate());
  windowProc(resized);
  ASSERT_EQ(windowWidth, 1024);
  windowed = 0;  // what Alt+Enter asks
  ASSERT_TRUE(recreate());
  windowProc(resized);
  EXPECT_EQ(windowWidth, 1024);
  EXPECT_EQ(videoFallbackNotice, VF_FULLSCREEN_REFUSED);
  EXPECT_STREQ(videoFallbackText(), "The display has no fullscreen mode of 2560x1600: the game stays in a window");
}

// A window manager may keep the window smaller than asked, or change its size
// later: the picture is made for the size the window reports.
TEST_F(WindowRecreate, AWindowOfAnotherSizeGetsAPictureThatFitsIt) {
  initMenuBackground();
  SysEvent resized;
  resized.type = SE_RESIZE;
  resized.x = 800;
  resized.y = 600;
  windowProc(resized);
  EXPECT_EQ(windowWidth, 800);
  EXPECT_EQ(windowHeight, 600);
  EXPECT_EQ(viewportWidth(), 800);
  EXPECT_EQ(normalFont.height, 600 / 32);
  EXPECT_GT(titleMenuPixels(), 150);
  EXPECT_EQ(resolutionIndex, 2) << "the resolution chosen stays";
  resized.y = 0;  // no drawing area at all: nothing to fit
  windowProc(resized);
  EXPECT_EQ(windowHeight, 600);
}

}  // namespace
