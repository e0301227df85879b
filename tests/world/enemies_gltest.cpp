// Enemies and their shots as a player sees them: drawn where they are.
#include <epoxy/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "core/random.h"
#include "game/dispatch.h"
#include "platform/window.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "world/boss.h"
#include "world/enemies.h"
#include "world/enemy_manager.h"
#include "world/enemy_shots.h"
#include "world/game_setup.h"
#include "world/players.h"

namespace {

// The fixture gives all the tests one GL context, opened once for the suite, and sets the game's
// globals afresh for each test. Enemies and shots go into the lists of the global enemyMng, so
// both ends of a test clear them.
class EnemyDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shadersEnabled = 0;
    initEnemyMeshTables();
    ASSERT_TRUE(initGL());
    sizeTestWindow();
  }
  static void TearDownTestSuite() {
    deleteAllMeshes();
    deleteAllTextures();
  }
  void SetUp() override {
    seedRandom(3);
    gameMode = GM_ENHANCED;
    gameState = GS_PLAYING;
    playerCount = 1;
    models = 1;
    // The ship stands at x -8, giving code that looks at enemyTargets a ship to find.
    ships[0].state = PS_INVULNERABLE;
    ships[0].x = -8.0f;
    enemyTargets = ships;
    enemyBulletList = &enemyMng.bullets;
    clearEnemyLists(enemyMng);
  }
  void TearDown() override {
    clearEnemyLists(enemyMng);
    // Both globals are reset because enemyTargets points at ships, a member of this fixture, and
    // googletest destroys the fixture after each test.
    enemyTargets = nullptr;
    enemyBulletList = nullptr;
    models = 1;
  }

  // Where a world point is drawn, in window pixels (y upward).
  static void project(float x, float y, float z, int& px, int& py) {
    GLdouble model[16], proj[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    GLdouble wx, wy, wz;
    // World z 0 lies 20 units in front of the eye, so a point at z 4 is projected from -16. The
    // matrices are read at the time of the call and must be the ones the scene is drawn with.
    gluProject(x, y, z - 20.0, model, proj, view, &wx, &wy, &wz);
    px = static_cast<int>(wx);
    py = static_cast<int>(wy);
  }

  // The brightest and the summed colour of a square around a pixel.
  static void sample(int cx, int cy, int half, Pixel& brightest, long& sum) {
    brightest = {0, 0, 0};
    sum = 0;
    // With half 12 the bounds run from cx - 12 to cx + 13. A wholly black box leaves brightest at
    // zero, and of equally bright pixels the first is kept.
    for (const Pixel& p : readBox(cx - half, cy - half, cx + half + 1, cy + half + 1)) {
      sum += p.sum();
      if (p.sum() > brightest.sum()) brightest = p;
    }
  }

  PlayerObj ships[2];
};

TEST_F(EnemyDrawing, EachKindIsDrawnWhereItIsAndNowhereElse) {
  for (int m : {1, 0}) {
    models = m;
    // The enemies of the first pass would otherwise still be in the list and be drawn again in the
    // second.
    clearEnemyLists(enemyMng);
    auto* a = new EnemyA(2, enemyMng.enemies, false, 3.0f, 0.1f, 0.0f, enemyMng.modelMeshes, enemyMng.simpleModels[0]);
    // A new EnemyA starts at x 16, so it is moved into view by hand. No update runs, so it is
    // drawn exactly here.
    a->x = -6.0f;
    auto* b = new EnemyB(3, enemyMng.enemies, -2.0f, 0.1f, 0.0f, 1.0f, 0.0f, enemyMng.modelMeshes, enemyMng.simpleModels[1]);
    b->x = 6.0f;
    clearToBlack();
    drawEnemies();
    int px, py;
    Pixel p;
    long sum;
    project(a->x, a->y, 0.0f, px, py);
    sample(px, py, 12, p, sum);
    EXPECT_GT(p.r + p.g + p.b, 60) << "EnemyA, models " << m;
    project(b->x, b->y, 0.0f, px, py);
    sample(px, py, 12, p, sum);
    EXPECT_GT(p.r + p.g + p.b, 60) << "EnemyB, models " << m;
    project(0.0f, -4.0f, 0.0f, px, py);  // empty sky between them
    sample(px, py, 12, p, sum);
    // The sum must be exactly 0, so a single faintly lit pixel in the box is enough to fail.
    EXPECT_EQ(sum, 0) << "models " << m;
  }
}

TEST_F(EnemyDrawing, AHitEnemyFlashesWhite) {
  for (int m : {1, 0}) {
    models = m;
    clearEnemyLists(enemyMng);
    auto* a = new EnemyA(3, enemyMng.enemies, false, 0.0f, 0.1f, 0.0f, enemyMng.modelMeshes, enemyMng.simpleModels[0]);
    a->x = 0.0f;
    int px, py;
    project(0.0f, 0.0f, 0.0f, px, py);
    Pixel p;
    long plain, flashing;
    clearToBlack();
    drawEnemies();
    sample(px, py, 14, p, plain);
    // Only the flash changes between the two draws. No update runs, so the enemy keeps its place
    // and the sums can be compared.
    a->hitFlash->start(4.0f);
    clearToBlack();
    drawEnemies();
    sample(px, py, 14, p, flashing);
    // The second, glowing pass adds its skin's colour at full light over the lit model.
    EXPECT_GT(flashing, plain + plain / 4) << "models " << m;
  }
}

TEST_F(EnemyDrawing, ShotsAreRedOrMagentaWhenTheyHome) {
  auto* straight = new EnemyProjectile(enemyMng.bullets, -3.0f, 2.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0, 0, 0, 0, 1.5f, 0, 100,
                                       10, ships, enemyMng.bulletQuad);
  // Apart from its position, this shot differs from the first only in the ninth argument, 1
  // instead of 0.
  auto* homing = new EnemyProjectile(enemyMng.bullets, 4.0f, -2.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0, 1, 0, 0, 1.5f, 0, 100,
                                     10, ships, enemyMng.bulletQuad);
  clearToBlack();
  glEnable(GL_BLEND);
  drawEnemyBullets(enemyMng.bullets, 1);
  // The second pass is drawn without the depth test. Depth test, blending and colour are put back
  // afterwards because the context is shared with the other tests.
  glDisable(GL_DEPTH_TEST);
  drawEnemyBullets(enemyMng.bullets, 2);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glColor4ub(255, 255, 255, 255);
  // Each shot counts once although two passes were drawn.
  EXPECT_EQ(enemyShotsDrawn, 2);
  int px, py;
  Pixel p;
  long sum;
  project(straight->x, straight->y, 0.0f, px, py);
  sample(px, py, 4, p, sum);
  EXPECT_GT(p.r, 100);
  EXPECT_LT(p.g, 30);
  EXPECT_LT(p.b, 30);
  project(homing->x, homing->y, 0.0f, px, py);
  sample(px, py, 4, p, sum);
  EXPECT_GT(p.r, 100);
  EXPECT_GT(p.b, 100);
  // Green stays low for both kinds, so blue alone tells magenta from red.
  EXPECT_LT(p.g, 30);
}

TEST_F(EnemyDrawing, AnEmptyListTouchesNoDrawState) {
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  // 15 differs from GL's default shininess of 0, so a draw that reset the material would be
  // noticed as well as one that set its own.
  glMaterialf(GL_FRONT, GL_SHININESS, 15.0f);
  drawEnemies();
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  GLfloat shininess = 0.0f;
  glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
  EXPECT_FLOAT_EQ(shininess, 15.0f);
}

}  // namespace
