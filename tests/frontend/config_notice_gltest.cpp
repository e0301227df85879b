// The settings screen with what the display refused said on it, in windows of
// the shapes and sizes the game has: every text lies inside the window, and
// the refusal's line is whole.
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "core/game_state.h"
#include "frontend/settings_screen.h"
#include "platform/window.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "tests/frontend/screen_picture.h"
#include "tests/gl_context.h"
#include "world/messages.h"

namespace {

struct Size {
  int width, height;
};
// 4:3, fitted to a desktop with its panels, 16:9, 16:10 and 5:4, each within the test surface.
constexpr Size kSizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1016, 712}, {1024, 576}, {1024, 640}, {960, 768}};

class ConfigNotice : public ScreenPictureTest {
 protected:
  void SetUp() override {
    ScreenPictureTest::SetUp();
    soundVolumePtr = musicVolumePtr = &volume;
  }
  void TearDown() override {
    soundVolumePtr = musicVolumePtr = nullptr;
    videoFallbackNotice = VF_NONE;
    initMessageMng();
    useWindowSize(kGlTestWidth, kGlTestHeight);
  }

  // One frame of the screen, faded in, with its message lines.
  static Picture frame() {
    gameState = GS_CONFIG;
    menuCursor = CR_APPLY;
    panelFade = 0.3f;
    loadPendingVideo();  // nothing pending: the refusal's line is the screen's only yellow
    clearToBlack();
    drawConfigScreen({captureScreenView()});
    drawMessages();
    return readPicture();
  }
  static Pixel at(const Picture& picture, int x, int y) {
    const size_t i = 4 * (static_cast<size_t>(y) * kGlTestWidth + x);
    return {picture[i], picture[i + 1], picture[i + 2]};
  }
  static bool ink(Pixel p) { return p.r > 60 || p.g > 60; }  // any text colour; the panel is blue
  static bool yellowInk(Pixel p) { return p.r > 60 && p.g > 60 && p.b < 30; }

  std::atomic<int32_t> volume{5};
};

TEST_F(ConfigNotice, EveryTextLiesInsideTheWindowAndTheRefusalIsWhole) {
  for (const int32_t fallback : {VF_FULLSCREEN_REFUSED, VF_RESTORED}) {
    for (const Size size : kSizes) {
      useWindowSize(size.width, size.height);
      videoFallbackNotice = fallback;
      const std::string text = videoFallbackText();
      SCOPED_TRACE(text + " in " + std::to_string(size.width) + "x" + std::to_string(size.height));
      const Picture picture = frame();

      // Text cut by an edge leaves its ink in the outermost columns or rows.
      int atEdges = 0;
      for (int x = 0; x < size.width; ++x)
        atEdges += ink(at(picture, x, 0)) + ink(at(picture, x, size.height - 1));
      for (int y = 0; y < size.height; ++y)
        atEdges += ink(at(picture, 0, y)) + ink(at(picture, size.width - 1, y));
      EXPECT_EQ(atEdges, 0);

      int x0 = size.width, x1 = -1;
      for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
          if (yellowInk(at(picture, x, y))) x0 = std::min(x0, x), x1 = std::max(x1, x);
      // The line in the small font, its ink as wide as the font measures the whole text.
      const TextBox whole = lineInkBox(smallFont, 0.0f, 0.0f, text.c_str());
      ASSERT_GE(x1, 0) << "the refusal is not said";
      EXPECT_NEAR(x1 - x0 + 1, whole.x1 - whole.x0, 2.0f) << "its ink from " << x0 << " to " << x1;
    }
  }
}

}  // namespace
