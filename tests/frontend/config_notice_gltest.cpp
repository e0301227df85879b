// The settings screen with what the display refused said on it, in windows of
// the shapes and sizes the game has: every text lies inside the window, and
// the refusal's line is whole and stands out from whatever scenery lies behind it.
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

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

  // One frame of the screen, faded in, with its message lines, over scenery
  // of one colour.
  static Picture frame(Pixel ground = {}) {
    gameState = GS_CONFIG;
    menuCursor = CR_APPLY;
    panelFade = 0.3f;
    loadPendingVideo();  // nothing pending: the refusal's line is the screen's only yellow
    clearToBlack();
    glClearColor(ground.r / 255.0f, ground.g / 255.0f, ground.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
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

// A colour's relative luminance, from its sRGB bytes.
double luminance(Pixel p) {
  const auto linear = [](int byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b);
}
double contrast(double lighter, double darker) { return (lighter + 0.05) / (darker + 0.05); }

// Over white ground and pale water, the line's yellow letters against the
// pixels that lie between and around them inside the line's box: at least
// 4.5:1 wherever one looks. What the line puts behind it stays within half
// the font's size of its ink: the rest of the picture, the hint below it
// too, is what it is without the line.
TEST_F(ConfigNotice, RefusalStandsOutOverBrightScenery) {
  constexpr Pixel kGrounds[] = {{255, 255, 255}, {170, 205, 230}};
  for (const Pixel ground : kGrounds) {
    for (const Size size : kSizes) {
      useWindowSize(size.width, size.height);
      SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " over (" << ground.r << ", "
                                      << ground.g << ", " << ground.b << ")");
      videoFallbackNotice = VF_NONE;
      const Picture bare = frame(ground);
      videoFallbackNotice = VF_FULLSCREEN_REFUSED;  // the longest line
      const char* text = videoFallbackText();
      const Picture picture = frame(ground);

      // The line's ink box, placed as a centred line is: a few pixels more all round.
      const TextBox ink = lineInkBox(smallFont, centredLineX(smallFont, text), toScreenY(0.1f), text);
      const int x0 = static_cast<int>(ink.x0) - 2, x1 = static_cast<int>(ink.x1) + 2;
      const int y0 = static_cast<int>(ink.y0) - 2, y1 = static_cast<int>(ink.y1) + 2;
      // Letter pixels lean to yellow: over white and over the dark alike, red
      // minus blue is the letters' coverage.
      const auto letter = [&](int x, int y) {
        const Pixel p = at(picture, x, y);
        return p.r - p.b > 40;
      };
      double letters = 0.0;
      std::vector<double> around;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          if (letter(x, y)) {
            letters = std::max(letters, luminance(at(picture, x, y)));
            continue;
          }
          bool besideLetter = false;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) besideLetter = besideLetter || letter(x + dx, y + dy);
          if (!besideLetter) around.push_back(luminance(at(picture, x, y)));
        }
      ASSERT_FALSE(around.empty());
      std::sort(around.begin(), around.end());
      // The brightest twentieth of the ground: a few light pixels would not
      // hide a letter, a light patch would.
      const double ground95 = around[around.size() * 19 / 20];
      EXPECT_GE(contrast(letters, ground95), 4.5) << "letters " << letters << ", ground " << ground95;

      int changedFar = 0;
      const float reach = smallFont.height / 2.0f + 1.0f;
      for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
          const bool near = x >= ink.x0 - reach && x < ink.x1 + reach && y >= ink.y0 - reach && y < ink.y1 + reach;
          const size_t i = 4 * (static_cast<size_t>(y) * kGlTestWidth + x);
          if (!near && !std::equal(&bare[i], &bare[i] + 3, &picture[i])) ++changedFar;
        }
      EXPECT_EQ(changedFar, 0) << "pixels changed away from the line";
    }
  }
}

}  // namespace
