// The first boss as a player meets it at the end of area 2: it appears, its
// bar fills the top of the HUD and drains under fire, and its death leads on
// to the fly-off and the area-clear screen.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "core/random.h"
#include "frontend/menu.h"
#include "game/dispatch.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/fonts.h"
#include "render/meshes.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "tests/input_reset.h"
#include "world/boss.h"
#include "world/enemy_manager.h"
#include "world/enemy_scripts.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/stages.h"

namespace {

class BossArea : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    freeEnemyDefinitions(enemyMng.defs);  // read again below; another suite may have read them
    initEnemyManager();
    ASSERT_TRUE(startPlayScene());
  }
  static void TearDownTestSuite() {
    deleteFonts();
    deleteAllMeshes();
    deleteAllTextures();
  }
  void TearDown() override {
    resetInput();
    gameState = GS_TITLE;
    enemyMng.boss->reset();
    clearEnemyLists(enemyMng);
  }

  static bool red(Pixel p) { return p.r > 150 && p.g < 50 && p.b < 50; }
  static bool lit(Pixel p) { return p.r + p.g + p.b > 90; }
  // The unbroken red run of the boss bar from its left end (play-plane units).
  static float barLength() {
    const WindowPoint start = playPlaneToWindow(-5.3f, 7.2f);
    const WindowPoint unit = playPlaneToWindow(-4.3f, 7.2f);
    int x = start.x;
    while (x < kGlTestWidth && red(pixelAt(x, start.y))) ++x;
    return static_cast<float>(x - start.x) / static_cast<float>(unit.x - start.x);
  }
  static void drawOneFrame() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawFrame();
  }
  // One update with the keys of a player who holds fire and keeps level with the boss.
  static void playFrame() {
    PlayerObj& ship = playerMng.players[0];
    const BossObj& boss = *enemyMng.boss;
    ship.health = 100.0f;  // the test is about the boss, not about dodging
    keyDown['Z'] = 1;
    keyDown[VK_UP] = boss.state == BS_FIGHTING && boss.y > ship.y + 0.2f;
    keyDown[VK_DOWN] = boss.state == BS_FIGHTING && boss.y < ship.y - 0.2f;
    updateFrame();
  }
};

TEST_F(BossArea, TheBarFillsDrainsAndTheDeathLeadsToTheAreaClear) {
  seedRandom(21);
  resetInput();
  gameMode = GM_MISSION;
  modeVariant = 0;
  difficulty = DIFF_TRAINING;
  playerCount = 1;
  models = 1;
  resetGame();
  level = 2;
  stageNumber = 2;
  killCount = 80;  // area 2's quota: the area now waits for its boss
  gameState = GS_PLAYING;
  frameDelta = 1.0f;
  screenTimer = 0.0f;  // as the ship select leaves the screen globals
  screenPhase = SP_FADE_IN;
  BossObj& boss = *enemyMng.boss;

  int frames = 0;
  while ((boss.state != BS_FIGHTING || boss.introRunning) && frames < 600) {
    playFrame();
    ++frames;
  }
  ASSERT_EQ(boss.state, BS_FIGHTING);
  EXPECT_GT(boss.health, boss.maxHealth * 0.9f) << "bolts can reach it during its entrance, but not many";
  drawOneFrame();
  const float full = barLength() * boss.maxHealth / boss.health;
  EXPECT_NEAR(full, 10.9f, 0.3f) << "a full bar across the top";
  const WindowPoint at = playPlaneToWindow(boss.x, boss.y);
  EXPECT_GT(countPixels(at.x - 60, at.y - 60, at.x + 60, at.y + 60, lit), 1500) << "the boss is there to see";

  while (boss.state == BS_FIGHTING && boss.health > boss.maxHealth * 0.5f && frames < 20000) {
    playFrame();
    ++frames;
  }
  ASSERT_EQ(boss.state, BS_FIGHTING) << "half its health goes to steady fire";
  drawOneFrame();
  EXPECT_NEAR(barLength() / full, boss.health / boss.maxHealth, 0.08f);

  while (boss.state == BS_FIGHTING && frames < 20000) {
    playFrame();
    ++frames;
  }
  EXPECT_LT(frames / 60, 120) << "the fight lasts about a minute, not forever";
  ASSERT_EQ(boss.state, BS_DYING);
  drawOneFrame();
  EXPECT_LT(barLength(), 0.5f) << "the bar is gone with the boss";
  while (gameState == GS_PLAYING && frames < 21000) {
    playFrame();
    ++frames;
  }
  EXPECT_EQ(boss.state, BS_DEAD);
  EXPECT_EQ(gameState, GS_FLY_OFF);
  while (gameState == GS_FLY_OFF && frames < 22000) {
    playFrame();
    ++frames;
  }
  EXPECT_EQ(gameState, GS_STAGE_CLEAR);
  resetInput();
  // The heading of the area-clear panel, in the menus' orange.
  const auto orange = [](Pixel p) { return p.r > 200 && p.g > 90 && p.g < 170 && p.b < 60; };
  int heading = 0;
  for (int i = 0; i < 300 && heading < 150; ++i) {
    updateFrame();
    drawOneFrame();
    heading = countPixels(0, kGlTestHeight / 2, kGlTestWidth, kGlTestHeight, orange);
  }
  EXPECT_GE(heading, 150) << "the area-clear screen's heading";
}

// Each boss, drawn alone over a plain green through two passes of its fight
// loop, never touches the edge of the picture: on the narrowest window the
// game offers (1280x1024), on 4:3 and on 16:9.
TEST_F(BossArea, EveryBossStaysWholeOnScreenThroughItsFight) {
  struct Shape {
    int width, height;
  };
  constexpr Shape kShapes[] = {{960, 768}, {1024, 768}, {1024, 576}};
  const auto cleared = [](Pixel p) { return p.r < 40 && p.g > 215 && p.b < 40; };
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("boss " + std::to_string(n));
    seedRandom(7);
    resetInput();
    gameMode = GM_MISSION;
    modeVariant = 0;
    difficulty = DIFF_TRAINING;
    playerCount = 1;
    models = 1;
    resetGame();
    level = stageNumber = 2 * n;
    killCount = 40 * level;
    gameState = GS_PLAYING;
    frameDelta = 1.0f;
    BossObj& boss = *enemyMng.boss;
    int frames = 0;
    while ((boss.state != BS_FIGHTING || boss.introRunning) && frames < 1000) {
      playFrame();
      ++frames;
    }
    ASSERT_EQ(boss.state, BS_FIGHTING);
    int touched = 0;
    for (int frame = 0; frame < 1800 && touched == 0; ++frame) {
      boss.health = boss.maxHealth;  // the fight goes on for the whole loop
      playFrame();
      if (frame % 6 != 0) continue;
      for (const Shape& shape : kShapes) {
        resizeGLScene(shape.width, shape.height);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        drawEnemies();
        const int w = shape.width, h = shape.height;
        const auto drawn = [&](Pixel p) { return !cleared(p); };
        touched = countPixels(0, 0, w, 1, drawn) + countPixels(0, h - 1, w, h, drawn) +
                  countPixels(0, 0, 1, h, drawn) + countPixels(w - 1, 0, w, h, drawn);
        EXPECT_EQ(touched, 0) << "at " << w << "x" << h << ", fight frame " << frame << ", boss at (" << enemyMng.boss->x
                              << ", " << enemyMng.boss->y << ", " << enemyMng.boss->z << ")";
        if (touched) break;
      }
    }
    // And it was drawn at all.
    resizeGLScene(kGlTestWidth, kGlTestHeight);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    drawEnemies();
    EXPECT_GT(countPixels(0, 0, kGlTestWidth, kGlTestHeight, [&](Pixel p) { return !cleared(p); }), 2000);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    TearDown();
  }
  sizeTestWindow();
}

}  // namespace
