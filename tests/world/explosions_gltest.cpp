// Explosions as a player sees them, under a real context.
#include "world/explosions.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "core/random.h"
#include "game/dispatch.h"
#include "render/meshes.h"
#include "render/textures.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"

namespace {

// The explosion lists, the particles setting and the game state are globals, so both SetUp and
// TearDown clear them. The fixed seed keeps the random spread, and so the colour sums, repeatable.
class ExplosionScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(loadAllTextures()); }
  static void TearDownTestSuite() { deleteAllTextures(); }
  void SetUp() override {
    perspectiveWithFarPlane(1000.0);
    useGameDrawDefaults();
    clearToBlack();
    buildExplosionQuads();
    clearExplosions();
    seedRandom(3);
    particles = 2.0f;
    gameState = GS_PLAYING;
  }
  void TearDown() override {
    clearExplosions();
    gameState = GS_TITLE;
  }
  // z is written again after construction so that the tests rest on exact depths. Nothing here
  // frees the particle: the caller must insert it into a list.
  static ExplosionParticle* particleAt(float z) {
    auto* p = new ExplosionParticle(explosionQuad, 0.0f, 0.0f, z, 1, 0.1f, 0.0f, EM_DEBRIS);
    p->z = z;
    return p;
  }
  // Summed colour channels over the whole picture.
  static void colourSums(long& r, long& g, long& b) {
    const Pixel sum = sumOver(readPicture(), 0, 0, kGlTestWidth, kGlTestHeight);
    r = sum.r;
    g = sum.g;
    b = sum.b;
  }
};

TEST_F(ExplosionScreen, PassOneStopsAtThePlayPlaneAndPassTwoDrawsTheRest) {
  BurstInserter burst(explosionParticles);
  // Pass 1 draws -5 and -1 and parks the cursor on 0.5, the first particle past the plane. Pass 2
  // resumes there, so its result depends on pass 1 having run first.
  for (float z : {-5.0f, -1.0f, 0.5f, 2.0f}) burst.insert(particleAt(z));
  drawExplosions(1);
  ASSERT_NE(particleDrawCursor, nullptr);
  EXPECT_EQ(particleDrawCursor->z, 0.5f);
  drawExplosions(2);
  EXPECT_EQ(particleDrawCursor, nullptr);
  // Emptied lists leave no cursor behind for a later pass 2.
  clearExplosions();
  drawExplosions(1);
  EXPECT_EQ(particleDrawCursor, nullptr);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(ExplosionScreen, AGreenBlastAndRedDebrisShowTheirColours) {
  if (!isMeshSlotUsable(explosionQuad)) GTEST_SKIP() << "the mesh registry has not landed";
  // Depth -6 lies behind the emitter range, so the burst's particles exist at once and can be
  // drawn without an update.
  spawnExplosion(0.0f, 0.0f, -6.0f, 1, EM_BLAST);
  drawExplosions(1);
  drawExplosions(2);
  long r = 0, g = 0, b = 0;
  colourSums(r, g, b);
  EXPECT_GT(g, 100000) << "a green flare and green and hot particles";

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  clearExplosions();
  spawnExplosion(0.0f, 0.0f, -6.0f, 1, EM_DEBRIS);
  for (int i = 0; i < 5; ++i) updateExplosions(1.0f);
  drawExplosions(1);
  drawExplosions(2);
  colourSums(r, g, b);
  EXPECT_GT(r, 100000) << "debris glows in the hot ramp";
  // Debris has no flare, so only the particles' own colours count here.
  EXPECT_GT(r, 2 * b);

  // Particles Off: a blast still flares.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  clearExplosions();
  // With no particles the flare is the only source of light, hence the lower threshold. Adding all
  // three channels keeps the check independent of its hue.
  particles = 0.0f;
  spawnExplosion(0.0f, 0.0f, -6.0f, 2, EM_BLAST);
  drawExplosions(1);
  drawExplosions(2);
  colourSums(r, g, b);
  EXPECT_GT(r + g + b, 30000);
}

}  // namespace
