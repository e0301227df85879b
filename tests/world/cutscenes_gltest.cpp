// What a player sees of the dialogue box, and what a cutscene leaves behind
// under a real context: the environment event rebuilds the backdrop, and a
// skipped intro ends exactly where the unskipped one ends.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "render/fonts.h"
#include "render/textures.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "tests/world/cutscene_fixture.h"

namespace {

// Draws the dialogue box and the backdrop under a GL context. Textures and fonts are loaded once
// for the suite, while each test gets a fresh world and folder from the base SetUp and then the
// draw state set here.
class CutsceneScreen : public CutsceneTest {
 protected:
  static void SetUpTestSuite() {
    if (!playerMng.players) initPlayerMng();
    ASSERT_TRUE(loadAllTextures());
    buildTestFonts();
  }
  static void TearDownTestSuite() {
    deleteFonts();
    deleteAllTextures();
  }
  void SetUp() override {
    CutsceneTest::SetUp();
    sizeTestWindow();
    perspectiveWithFarPlane(1000.0);
    useGameDrawDefaults();
    clearToBlack();
  }

  static void drawBox() {
    clearToBlack();
    drawDialogueBox();
  }
  // Tells text from panel: all three channels must pass 150, so the blue panel does not count, nor
  // does text that is still faint. anyLight takes both.
  static bool bright(Pixel p) { return p.r > 150 && p.g > 150 && p.b > 150; }
  static bool anyLight(Pixel p) { return p.sum() > 30; }
  // White text pixels on line k (its band of rows above the baseline).
  static int textOnLine(int k) {
    // Rows count upwards from the bottom of the window, so the band runs from the baseline up by a
    // fortieth of the window's height.
    const int base = static_cast<int>(dialogueLineY(k));
    return countPixels(0, base, kGlTestWidth, base + kGlTestHeight / 40, bright);
  }
  static int lit() { return countPixels(0, 0, kGlTestWidth, kGlTestHeight, anyLight); }
};

TEST_F(CutsceneScreen, TheBoxOpensOver20ShowsItsLinesAndClosesOver10) {
  write("level1.dlg", "100 60 0 2 3 0 0 HALCYON CONTROL: Hold the valley");
  startLevelCutscene();
  step();
  drawBox();
  const int opening = lit();
  EXPECT_GT(opening, 0) << "the box starts small";
  EXPECT_LT(textOnLine(1) + textOnLine(2), 20) << "its text still faint";

  step(21);
  ASSERT_EQ(dialogueBox.state, DB_OPEN);
  drawBox();
  EXPECT_GT(lit(), 20 * opening) << "grown to its full size";
  EXPECT_EQ(textOnLine(0), 0) << "an empty line prints nothing";
  EXPECT_GT(textOnLine(1), 150);
  EXPECT_GT(textOnLine(2), 150);
  EXPECT_EQ(textOnLine(3), 0);
  // The panel: blue inside, across the top of the screen, nothing below it.
  const Pixel inside = pixelFromTop(kGlTestWidth / 2, kGlTestHeight / 6);
  EXPECT_GT(inside.b, inside.r + 40);
  EXPECT_EQ(countPixels(0, 0, kGlTestWidth, kGlTestHeight / 2, anyLight), 0);

  // The line's 60 units run out: 10 before the end it closes, over 10 units.
  int openFrames = 0;
  while (dialogueBox.state == DB_OPEN && openFrames < 100) step(), ++openFrames;
  // The 60 units less the 22 already stepped and the 10 of closing leave 28 frames. The loop's cap
  // of 100 turns a box that stays open into a failed expectation instead of a hang.
  EXPECT_NEAR(openFrames, 60 - 22 - 10, 2);
  step(5);
  drawBox();
  EXPECT_GT(lit(), 0) << "still fading";
  step(6);
  drawBox();
  EXPECT_EQ(dialogueBox.state, DB_HIDDEN) << "gone once 10 units of closing have passed";
  drawBox();
  EXPECT_EQ(lit(), 0);
}

TEST_F(CutsceneScreen, TheEnvironmentEventTakesOneToFourAndElseTheDefault) {
  // Each record is delay, code, argument. The first applies on step 1, the others on steps 6 and
  // 11; 9 is outside 1 to 4 and gives the default.
  write("level1.efc", "5 10 2  5 10 4  5 10 9");
  startLevelCutscene();
  step();
  EXPECT_EQ(environment, ENV_SPACE);
  step(5);
  EXPECT_EQ(environment, ENV_CAVERNS);
  step(5);
  EXPECT_EQ(environment, ENV_DEFAULT);
  // A failed EXPECT does not end the test, so this runs even after one, and the next test finds
  // the default terrain.
  environment = ENV_DEFAULT;
  rebuildTerrain();
}

// The end of a cutscene as the player would find it.
struct EndState {
  Pose camera;
  float light[3];
  float ship[2][6];
  float scroll;
  int32_t environment, scenery, markers;
};

EndState endState() {
  EndState s{};
  s.camera = cameraPose;
  for (int i = 0; i < 3; ++i) s.light[i] = lightPos[i];
  for (int i = 0; i < 2; ++i) {
    const PlayerObj& p = playerMng.players[i];
    const float pose[6] = {p.x, p.y, p.z, p.rotX, p.rotY, p.rotZ};
    for (int a = 0; a < 6; ++a) s.ship[i][a] = pose[a];
  }
  s.scroll = scrollSpeed;
  s.environment = environment;
  s.scenery = scrollingScenery;
  s.markers = showPlayerMarkers;
  return s;
}

// Poses may differ by 1e-3, because the whole run adds up many small steps while the skipped one
// jumps to its end. The flags and the environment must match exactly.
void expectSameEnd(const EndState& a, const EndState& b, const char* what) {
  const float cam[2][6] = {{a.camera.x, a.camera.y, a.camera.z, a.camera.rotX, a.camera.rotY, a.camera.rotZ},
                           {b.camera.x, b.camera.y, b.camera.z, b.camera.rotX, b.camera.rotY, b.camera.rotZ}};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(cam[0][i], cam[1][i], 1e-3f) << what << ": camera " << i;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.light[i], b.light[i], 1e-3f) << what << ": light " << i;
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a.ship[s][i], b.ship[s][i], 1e-3f) << what << ": ship " << s << " " << i;
  EXPECT_FLOAT_EQ(a.scroll, b.scroll) << what;
  EXPECT_EQ(a.environment, b.environment) << what;
  EXPECT_EQ(a.scenery, b.scenery) << what;
  EXPECT_EQ(a.markers, b.markers) << what;
}

TEST_F(CutsceneScreen, ASkippedIntroEndsWhereTheWholeOneEnds) {
  // The game's own first intro, copied from the staged game folder.
  for (const char* ext : {".cam", ".car", ".lit", ".efc", ".dlg", ".p1m", ".p1r", ".p2m", ".p2r"}) {
    // SetUp made the test folder the current directory and the player opens Levels/Cutscenes/
    // relative to it, so the game's files must be copied there.
    const std::filesystem::path from = std::filesystem::path(NX2_GAME_DIR) / "Levels/Cutscenes" / ("intro1" + std::string(ext));
    ASSERT_TRUE(std::filesystem::exists(from)) << from;
    std::filesystem::copy_file(from, dir / "Levels/Cutscenes" / ("intro1" + std::string(ext)));
  }
  for (const int32_t players : {1, 2}) {
    // skipAt 0: played whole.
    EndState ends[2];
    for (const int skipAt : {0, 300}) {
      playerCount = players;
      for (int i = 0; i < 2; ++i) {
        // Reset by hand: calling SetUp again would delete the folder and the copied intro with it.
        // Without the reset the second run would start where the first ended.
        ships[i].x = -15.0f;
        ships[i].y = 2.0f * static_cast<float>(i);
        ships[i].z = ships[i].rotX = ships[i].rotY = ships[i].rotZ = 0.0f;
      }
      cameraPose = Pose();
      scrollSpeed = 1.0f;
      environmentRecord.scrollTarget = 1.0f;
      environmentRecord.scrollRampTime = 0.0f;
      introCutsceneRequest = 1;
      processCutsceneRequests();
      ASSERT_EQ(introCutsceneRequest, CR_RUNNING);
      int frames = 0;
      while (introCutsceneRequest == CR_RUNNING && frames < 10000) {
        if (skipAt > 0 && frames == skipAt) requestCutsceneSkip();
        step();
        ++frames;
      }
      ASSERT_EQ(introCutsceneRequest, CR_STOP) << "the intro ends";
      if (skipAt > 0) {
        // Reading under a skip stops at each music event, so each cue costs one more update; the
        // margin of 10 leaves room for them.
        EXPECT_LT(frames, skipAt + 10) << "a skip ends it within a few updates (one per music cue)";
      }
      ends[skipAt > 0 ? 1 : 0] = endState();
      cutsceneSkip = 0;
      hideDialogueBox();
    }
    expectSameEnd(ends[0], ends[1], players == 1 ? "one player" : "two players");
    EXPECT_GE(ends[0].ship[0][0], -9.0f) << "the ship ends inside the play area";
  }
  environment = ENV_DEFAULT;
  rebuildTerrain();
}

}  // namespace
