// The controls screen's key bindings as a player sees them: each key's name
// in yellow, and a key bound to two actions shown in red with a line that
// says what the red means.
#include <epoxy/gl.h>

#include <cstring>

#include "core/game_state.h"
#include "frontend/controls_screen.h"
#include "platform/input.h"
#include "render/fonts.h"
#include "screen_picture.h"
#include "tests/gl_context.h"

namespace {

class ControlsPicture : public ScreenPictureTest {
 protected:
  static void SetUpTestSuite() {
    sizeTestWindow();
    buildTestFonts();
  }
  static void TearDownTestSuite() { deleteFonts(); }
  void SetUp() override {
    ScreenPictureTest::SetUp();
    std::memcpy(keyBindings, kDefaultKeyBindings, sizeof keyBindings);
    gameState = GS_SETUP_CONTROLS;
    menuCursor = 1;
  }
  void TearDown() override { std::memcpy(keyBindings, kDefaultKeyBindings, sizeof keyBindings); }

  static bool red(Pixel p) { return p.r > 200 && p.g < 100 && p.b < 100; }
  static int nameLeft(float u) { return static_cast<int>(toScreenX(u)); }
  // The band of a key's name at the screen's place for it.
  template <typename Test>
  static int nameBand(float u, float v, Test test) {
    return countPixels(nameLeft(u), lineBottom(v), nameLeft(u) + 60, lineTop(v) - 8, test);
  }
  static int lineTop(float v) { return static_cast<int>(toScreenY(v)) + kGlTestHeight / 32; }
  // The whole band of the notice line under the bindings.
  static int noticePixels() { return countPixels(0, 0, kGlTestWidth, lineTop(0.015f) - 10, red); }
};

TEST_F(ControlsPicture, KeysBoundOnceAreYellowAndNoNoticeShows) {
  clearToBlack();
  runControlsScreen();
  EXPECT_GT(nameBand(0.13f, 0.1f, yellow), 20) << "Fire1's Z";
  EXPECT_EQ(nameBand(0.13f, 0.1f, red), 0);
  EXPECT_EQ(noticePixels(), 0);
}

TEST_F(ControlsPicture, AKeyBoundToTwoActionsIsRedInBothPlacesAndSaidSo) {
  keyBindings[KA_FIRE2] = 'Z';  // also Fire1's
  clearToBlack();
  runControlsScreen();
  EXPECT_GT(nameBand(0.13f, 0.1f, red), 20) << "Fire1";
  EXPECT_GT(nameBand(0.14f, 0.05f, red), 20) << "Fire2";
  EXPECT_EQ(nameBand(0.13f, 0.1f, yellow), 0);
  EXPECT_GT(nameBand(-0.42f, 0.1f, yellow), 20) << "Up is bound once";
  EXPECT_GT(noticePixels(), 100);
}

}  // namespace
