// The notice that a hotkey's fullscreen was refused, over every kind of screen
// it can come on (Alt+Enter works on all of them): in a 4:3 window, a wider
// and a narrower one, its yellow line lies where the screen has no text, nor
// the other message lines.
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "frontend/controls_screen.h"
#include "frontend/difficulty_menu.h"
#include "frontend/help.h"
#include "frontend/high_score_screen.h"
#include "frontend/hud.h"
#include "frontend/mode_menu.h"
#include "frontend/pause.h"
#include "frontend/quit_credits.h"
#include "frontend/settings_screen.h"
#include "frontend/stage_clear.h"
#include "frontend/title.h"
#include "platform/window.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "tests/frontend/play_fixture.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "world/messages.h"

namespace {

const char* const kNotice = "The display has no fullscreen mode of 1280x1024: the game stays in a window";

// The window shapes the game draws for, each within the test surface.
struct Shape {
  const char* name;
  int width, height;
};
constexpr Shape kShapes[] = {{"4:3", 1024, 768}, {"16:9", 1024, 576}, {"5:4", 960, 768}};

struct Screen {
  const char* name;
  std::function<void()> draw;
};

class NoticeOverScreens : public PlayTest {
 protected:
  void SetUp() override {
    useGameDrawDefaults();
    PlayTest::SetUp();
    soundVolumePtr = musicVolumePtr = &volume;
  }
  void TearDown() override {
    soundVolumePtr = musicVolumePtr = nullptr;
    videoFallbackNotice = VF_NONE;
    initMessageMng();
    forgetPrintedText();
    deleteFonts();
    sizeTestWindow();
    PlayTest::TearDown();
  }

  // A screen as it stands once faded in.
  static ScreenView shown(int32_t state, int32_t cursor = 1) {
    gameState = state;
    screenTimer = kFadeInLength;
    screenPhase = SP_ACTIVE;
    screenAlpha = 255;
    panelFade = 0.3f;
    menuCursor = cursor;
    return captureScreenView();
  }
  static bool ink(Pixel p) { return p.r > 100 || p.g > 100; }  // any text colour; the panels are blue

  // One frame of the screen with the message lines given, and with the
  // notice too when asked.
  static Picture frame(const Screen& screen, const std::vector<const char*>& lines, bool notice) {
    clearToBlack();
    forgetPrintedText();
    initMessageMng();
    for (const char* line : lines) postMessage(line, kMessageLife);
    if (notice) postNotice(kNotice, kMessageLife);
    screen.draw();
    drawMessages();
    return readPicture();
  }

  // The notice's box, found from the pixels it changed; text pixels of the
  // screen in it, or right beside it, are counted.
  void expectNoticeClear(const Shape& shape, const Screen& screen, const std::vector<const char*>& lines = {}) {
    const Picture before = frame(screen, lines, false);
    const Picture after = frame(screen, lines, true);
    int x0 = kGlTestWidth, y0 = kGlTestHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < kGlTestHeight; ++y)
      for (int x = 0; x < kGlTestWidth; ++x) {
        const size_t i = 4 * (static_cast<size_t>(y) * kGlTestWidth + x);
        if (std::equal(&before[i], &before[i] + 3, &after[i])) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    const std::string where = std::string(screen.name) + " in a " + shape.name + " window";
    ASSERT_GE(x1, 0) << "no notice drawn on " << where;
    EXPECT_LT(x1, shape.width) << where;
    EXPECT_LT(y1, shape.height) << where;
    constexpr int kBeside = 2;
    int covered = 0;
    for (int y = std::max(0, y0 - kBeside); y <= std::min(kGlTestHeight - 1, y1 + kBeside); ++y)
      for (int x = std::max(0, x0 - kBeside); x <= std::min(kGlTestWidth - 1, x1 + kBeside); ++x) {
        const size_t i = 4 * (static_cast<size_t>(y) * kGlTestWidth + x);
        if (ink({before[i], before[i + 1], before[i + 2]})) ++covered;
      }
    EXPECT_EQ(covered, 0) << "text pixels under the notice on " << where << " (its box " << x0 << "," << y0
                          << " to " << x1 << "," << y1 << ")";
  }

  std::atomic<int32_t> volume{5};
};

TEST_F(NoticeOverScreens, ItCoversNoTextOfAnyScreenInAnyWindowShape) {
  const Screen screens[] = {
      {"the title's prompt", [] { drawTitleScreen({shown(GS_TITLE), true, 255, false, false, 0}); }},
      {"the title's menu", [] { drawTitleScreen({shown(GS_TITLE, 3), false, 0, true, true, 255}); }},
      // The attract demo's high-score pages: the overlay's lines and a table.
      {"the single-player high scores of the attract demo",
       [] {
         shown(GS_ATTRACT);
         screenTimer = 120.0f;  // the table view, faded in
         attractTimer = 300.0f;
         scoreCategory = 1;
         drawAttractOverlay();
       }},
      {"the multiplayer high scores of the attract demo",
       [] {
         shown(GS_ATTRACT);
         screenTimer = 120.0f;
         attractTimer = 300.0f;
         scoreCategory = 17;
         drawAttractOverlay();
       }},
      {"the high-score selector", [] { runHighScoresScreen(); }},
      // The settings screen says the same in a notice of its own.
      {"the settings screen",
       [] {
         videoFallbackNotice = VF_FULLSCREEN_REFUSED;
         const ConfigView view = {shown(GS_CONFIG, CR_APPLY)};
         loadPendingVideo();
         drawConfigScreen(view);
       }},
      {"the controls screen", [] { drawControlsScreen({shown(GS_SETUP_CONTROLS)}); }},
      {"the mode menu", [] { drawModeSelectScreen({shown(GS_MODE_SELECT), MMP_TOP}); }},
      {"the survival modes", [] { drawModeSelectScreen({shown(GS_MODE_SELECT), MMP_SURVIVAL}); }},
      {"the mission modes", [] { drawModeSelectScreen({shown(GS_MODE_SELECT), MMP_MISSION}); }},
      {"the difficulty menu", [] { drawDifficultyScreen({shown(GS_DIFFICULTY)}); }},
      {"the quit question", [] { drawQuitScreen(shown(GS_QUIT_CONFIRM)); }},
      {"the credits", [] { drawCreditsScreen(shown(GS_CREDITS)); }},
      {"the HUD of one player", [] { drawHudTexts(); }},
      {"the HUD of two players in hyper mode",
       [] {
         playerCount = 2;
         level = 7;
         playerMng.players[0].hyperActive = playerMng.players[1].hyperActive = true;
         drawHudTexts();
       }},
      {"the pause menu",
       [] {
         drawHudTexts();
         drawPauseScreen({shown(GS_PAUSED, 2), 0, true, false});
       }},
      {"the stage clear", [] { drawStageClearScreen(shown(GS_STAGE_CLEAR)); }},
  };
  for (const Shape& shape : kShapes) {
    useWindowSize(shape.width, shape.height);
    for (const Screen& screen : screens) {
      resetPlay();
      expectNoticeClear(shape, screen);
    }
    for (int32_t page = 1; page <= 7; ++page) {
      resetPlay();
      expectNoticeClear(shape, {("help page " + std::to_string(page)).c_str(), [page] {
                                  drawHelpScreen({shown(GS_HELP), page});
                                }});
    }
    // The message lines of a peer in play are text it keeps clear of too.
    resetPlay();
    expectNoticeClear(shape, {"the HUD with two message lines", [] { drawHudTexts(); }},
                      {"Player 2 has joined", "Player 2: ready?"});
  }
}

}  // namespace
