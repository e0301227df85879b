// GL tests run with a real context on the software renderer, through SDL's
// offscreen driver, in the staged game folder so Data/ is where the game has it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frontend/front_end_state.h"
#include "platform/system/sys_window.h"
#include "platform/window.h"
#include "render/context_contents.h"
#include "tests/gl_context.h"
#include "world/display_lists.h"

namespace {

// The video settings the shared window's suites run with, and its size and
// mode, while a suite has the game's own window.
struct SharedWindowVideo {
  VideoSettings settings;
  int32_t width, height;
  uint8_t fullscreen;
};
SharedWindowVideo videoBeforeGameWindow = {};

class GlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::filesystem::current_path(NX2_GAME_DIR);
    registerWorldDisplayLists();
    registerContextContents();
    connectScreensToPlay();
    ASSERT_TRUE(openTestWindow());
  }
  void TearDown() override {
    sysReleaseContext();
    sysDestroyWindow();
  }
};

}  // namespace

bool openTestWindow() {
  return sysCreateWindow("Nyxarion 2 test", kGlTestWidth, kGlTestHeight, false, SysPixelFormat()) == SWR_OK;
}

bool openGameWindow(int32_t resolution, int32_t width, int32_t height) {
  videoBeforeGameWindow = {videoSettingsInForce(), windowWidth, windowHeight, fullscreen};
  sysReleaseContext();
  sysDestroyWindow();
  resolutionIndex = resolution;
  windowWidth = width;
  windowHeight = height;
  windowed = 1;
  fullscreen = 0;
  aaSamples = 1;
  shadersEnabled = 0;
  return createGLWindow();
}

bool closeGameWindow() {
  destroyGLWindow();
  const SharedWindowVideo& saved = videoBeforeGameWindow;
  putVideoSettingsInForce(saved.settings);
  windowWidth = saved.width;
  windowHeight = saved.height;
  fullscreen = saved.fullscreen;
  return openTestWindow();
}

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new GlEnvironment);
  return RUN_ALL_TESTS();
}
