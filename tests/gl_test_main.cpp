// GL tests run with a real context on the software renderer, through SDL's
// offscreen driver, in the staged game folder so Data/ is where the game has it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frontend/front_end_state.h"
#include "platform/system/sys_window.h"
#include "render/context_contents.h"
#include "tests/gl_context.h"
#include "world/display_lists.h"

namespace {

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

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new GlEnvironment);
  return RUN_ALL_TESTS();
}
