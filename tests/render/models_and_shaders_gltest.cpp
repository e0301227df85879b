// Each combination of the settings screen's Models and Shaders rows in a
// frame of play drawn by the game's own passes, as a player sees it: the ship
// and the enemies are textured or lit, not dark silhouettes, and the lakes
// in the valleys show as water.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/objects.h"
#include "core/transition_requests.h"
#include "game/dispatch.h"
#include "platform/frame_clock.h"
#include "platform/window.h"
#include "render/clouds.h"
#include "render/environment.h"
#include "render/layout.h"
#include "render/scroller.h"
#include "render/shaders.h"
#include "render/simple_models.h"
#include "tests/gl_context.h"
#include "tests/input_reset.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "world/enemies.h"
#include "world/enemy_manager.h"
#include "world/enemy_scripts.h"
#include "world/game_setup.h"
#include "world/players.h"

namespace {

// Where the ship and the two enemies fly, on the play plane.
constexpr float kShipX = -8.0f, kShipY = 2.0f;
constexpr float kEnemyAX = 0.0f, kEnemyAY = 3.0f;
constexpr float kEnemyBX = 7.0f, kEnemyBY = 1.0f;

// The mean brightness (red + green + blue) of the pixels an object changed
// in the box around a play-plane point, and how many it changed.
struct Covered {
  int pixels = 0;
  int meanSum = 0;
};
Covered coveredBy(const Picture& with, const Picture& without, float x, float y, int half) {
  const WindowPoint at = playPlaneToWindow(x, y);
  Covered c;
  long total = 0;
  for (int py = at.y - half; py < at.y + half; ++py)
    for (int px = at.x - half; px < at.x + half; ++px) {
      if (px < 0 || py < 0 || px >= kGlTestWidth || py >= kGlTestHeight) continue;
      const size_t i = (static_cast<size_t>(py) * kGlTestWidth + px) * 4;
      const int d = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                    std::abs(with[i + 2] - without[i + 2]);
      if (d <= 24) continue;
      ++c.pixels;
      total += with[i] + with[i + 1] + with[i + 2];
    }
  if (c.pixels) c.meanSum = static_cast<int>(total / c.pixels);
  return c;
}

// Pixels of the lower part of the picture (the near landscape, before any
// fog) that are water: about as blue as green, where the hills and shores
// have half as much blue as green, or less.
int waterPixels(const Picture& p) {
  int n = 0;
  const int top = kGlTestHeight * 3 / 10;
  for (int y = 0; y < top; ++y)
    for (int x = 0; x < kGlTestWidth; ++x) {
      const uint8_t* px = &p[(static_cast<size_t>(y) * kGlTestWidth + x) * 4];
      if (px[2] * 5 > px[1] * 4 && px[2] > px[0] + 20) ++n;
    }
  return n;
}

// One combination's frame: what the ship and each enemy look like, and the water.
struct Seen {
  Covered ship, enemyA, enemyB;
  int water = 0;
};

class ModelsAndShaders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    deleteAllMeshesAndForgetTheirSlots();  // initGL below compiles every model afresh
    savedShaders = shadersEnabled;
    viewDistance = 4;
    clouds = CL_MOVING_HIGH;
    initEnvironment();
    initClouds();
    clearObjList(scrollingParticles, scrollingParticles);  // a suite before may have left streaks
    initScrollingParticles();
    if (!playerMng.players) initPlayerMng();
    freeEnemyDefinitions(enemyMng.defs);  // read again below; another suite may have read them
    initEnemyManager();
    // Both programs are built; the setting then has the drawers use them or not.
    shadersEnabled = 1;
    sizeTestWindow();
    ASSERT_TRUE(initGL());
    ASSERT_NE(shaderPrograms[SH_NORMAL_MAP], 0);
    ASSERT_NE(shaderPrograms[SH_WATER], 0);
  }
  static void TearDownTestSuite() {
    clearEnemyLists(enemyMng);
    enemyTargets = nullptr;
    enemyBulletList = nullptr;
    shadersEnabled = savedShaders;
    models = 1;
  }

  void SetUp() override {
    resetInput();  // no stick or key left held by a suite before
    transitionOut = transitionIn = 0;  // nor a screen cover half played over the picture
    gameMode = GM_ENHANCED;
    modeVariant = 0;
    difficulty = DIFF_PILOT;
    turbo = 0;
    stageNumber = 1;
    level = 1;
    playerCount = 1;
    gameState = GS_PLAYING;
    cameraPose = Pose();
    resetSunPosition();
    frameDelta = 1.0f;
    scrollingScenery = 0;
    playerMng.players[0].shipClass = SC_A3;
    newGame(playerMng, 1);
    enemyTargets = playerMng.players;
    enemyBulletList = &enemyMng.bullets;
  }

  // A few frames of play, as the game runs them, then the scene held still:
  // the ship and two enemies where the test wants them, nothing else flying.
  static void setTheScene() {
    for (int i = 0; i < 4; ++i) {
      updateFrame();
      drawFrame();
    }
    clearEnemyLists(enemyMng);
    PlayerObj& ship = playerMng.players[0];
    ship.state = PS_ACTIVE;
    ship.x = kShipX;
    ship.y = kShipY;
    ship.rotX = 0.0f;
    clearObjList(ship.shots, ship.shots);
    auto* a = new EnemyA(2, enemyMng.enemies, false, kEnemyAY, 0.1f, 0.0f, enemyMng.modelMeshes, enemyMng.simpleModels[0]);
    a->x = kEnemyAX;
    auto* b = new EnemyB(3, enemyMng.enemies, kEnemyBY, 0.1f, 0.0f, 1.0f, 0.0f, enemyMng.modelMeshes,
                         enemyMng.simpleModels[1]);
    b->x = kEnemyBX;
  }

  static Picture drawn() {
    drawFrame();
    glFinish();
    return readPicture();
  }

  static Seen look(int32_t detail, uint8_t shaders) {
    models = detail;
    shadersEnabled = shaders;
    setTheScene();
    const Picture scene = drawn();
    // The same frame without them tells the models' pixels from the backdrop's.
    playerMng.players[0].state = PS_OUT;
    GameObj* const enemies = enemyMng.enemies;
    enemyMng.enemies = nullptr;
    const Picture empty = drawn();
    enemyMng.enemies = enemies;
    clearEnemyLists(enemyMng);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return {coveredBy(scene, empty, kShipX, kShipY, 40), coveredBy(scene, empty, kEnemyAX, kEnemyAY, 30),
            coveredBy(scene, empty, kEnemyBX, kEnemyBY, 30), waterPixels(scene)};
  }

  static uint8_t savedShaders;
};

uint8_t ModelsAndShaders::savedShaders = 1;

// Shaders change how a model is lit, not whether: with them on it is about as
// bright as the fixed pipeline draws it, and that is no dark silhouette.
void expectLitAlike(const Covered& fixed, const Covered& shaded, int leastPixels, const std::string& what) {
  EXPECT_GT(fixed.pixels, leastPixels) << what << " is drawn without shaders";
  EXPECT_GT(shaded.pixels, leastPixels) << what << " is drawn with shaders";
  EXPECT_GT(fixed.meanSum, 90) << what << " is lit without shaders";
  EXPECT_GT(shaded.meanSum * 4, fixed.meanSum * 3) << what << " is lit with shaders (" << shaded.meanSum
                                                    << ") as without (" << fixed.meanSum << ")";
}

TEST_F(ModelsAndShaders, EveryCombinationShowsLitModelsAndWater) {
  for (int32_t detail : {0, 1}) {
    const std::string models = detail ? "detailed models" : "simple models";
    const Seen fixed = look(detail, 0);
    const Seen shaded = look(detail, 1);
    expectLitAlike(fixed.ship, shaded.ship, 300, "the ship, " + models);
    expectLitAlike(fixed.enemyA, shaded.enemyA, 150, "EnemyA, " + models);
    expectLitAlike(fixed.enemyB, shaded.enemyB, 150, "EnemyB, " + models);
    EXPECT_GT(fixed.water, kGlTestWidth * kGlTestHeight / 40) << models << ", shaders off: the lakes hold water";
    EXPECT_GT(shaded.water, kGlTestWidth * kGlTestHeight / 40) << models << ", shaders on: the lakes hold water";
  }
}

}  // namespace
