/*
 * Spawns explosions, steps them by hand and inspects the global lists they land in, with no
 * drawing. A spawn well behind the play plane puts its particles straight into explosionParticles,
 * sorted by depth, while one near the plane adds an emitter that releases into emitterParticles
 * over time. Blasts also add a flare. The particles setting scales the counts and must be set
 * before the spawn. Because the lists are shared globals, each fixture test starts and ends by
 * clearing them.
 */
#include "world/explosions.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "game/dispatch.h"

namespace {

int listLength(const GameObj* head) {
  int n = 0;
  for (; head; head = head->next) ++n;
  return n;
}

class Explosions : public ::testing::Test {
 protected:
  void SetUp() override {
    clearExplosions();
    seedRandom(7);
    particles = 2.0f;
    gameState = GS_PLAYING;
  }
  void TearDown() override {
    clearExplosions();
    particles = 2.0f;
    gameState = GS_TITLE;
  }
  static void updateAll(int frames, float dt = 1.0f) {
    for (int i = 0; i < frames; ++i) updateExplosions(dt);
  }
  // Depth must rise from head to tail, with equal depths allowed. Empty and one-node lists count
  // as sorted.
  static bool sortedByDepth() {
    for (const GameObj* o = explosionParticles; o && o->next; o = o->next)
      if (o->next->z < o->z) return false;
    return true;
  }
};

TEST_F(Explosions, CountsFollowTheParticlesSetting) {
  struct Case {
    float setting;
    int burst;
    int emitterBurst;
  };
  // A burst has 40 particles per unit of the setting and an emitter burst 10, so 0.5 gives 20 and
  // 5.
  const Case cases[] = {{0.0f, 0, 0}, {0.5f, 20, 5}, {1.0f, 40, 10}, {2.0f, 80, 20}, {4.0f, 160, 40}};
  for (const Case& c : cases) {
    clearExplosions();
    particles = c.setting;
    EXPECT_EQ(burstParticleCount(), c.burst);
    EXPECT_EQ(emitterBurstCount(), c.emitterBurst);

    spawnExplosion(0.0f, 0.0f, -5.0f, 3, EM_BLAST);
    EXPECT_EQ(listLength(explosionParticles), c.burst) << c.setting;
    EXPECT_EQ(listLength(explosionFlares), 1) << "a blast always flares";

    spawnExplosion(0.0f, 0.0f, 0.0f, 3, EM_DEBRIS);
    // Asserted, because the next check dereferences the list head.
    ASSERT_EQ(listLength(explosionEmitters), 1) << "an emitter even with nothing to release";
    EXPECT_EQ(static_cast<ExplosionEmitter*>(explosionEmitters)->count, c.emitterBurst);
    EXPECT_EQ(listLength(explosionFlares), 1) << "debris has no flare";
  }
}

TEST_F(Explosions, AnEmitterNearThePlayPlaneABurstBehindIt) {
  // The limit itself still gets an emitter: -2 makes one, while -2.01 makes a burst of 2 * 40 = 80
  // and leaves the emitter count at 1.
  spawnExplosion(1.0f, 2.0f, -2.0f, 1, EM_BLAST);
  EXPECT_EQ(listLength(explosionEmitters), 1);
  EXPECT_EQ(explosionParticles, nullptr);
  spawnExplosion(1.0f, 2.0f, -2.01f, 1, EM_BLAST);
  EXPECT_EQ(listLength(explosionEmitters), 1);
  EXPECT_EQ(listLength(explosionParticles), 80);
}

TEST_F(Explosions, AnEmitterReleasesEightBurstsOverSevenUnits) {
  particles = 1.0f;
  spawnExplosion(0.0f, 0.0f, 0.0f, 2, EM_BLAST);
  // The first update releases two bursts of 10 and each later one adds a single burst, so seven
  // updates release eight bursts, 80 particles in all.
  const int expected[] = {20, 30, 40, 50, 60, 70, 80};
  for (int released : expected) {
    updateAll(1);
    EXPECT_EQ(listLength(emitterParticles), released);
  }
  EXPECT_EQ(explosionEmitters, nullptr) << "gone after its seventh unit";
  updateAll(1);
  EXPECT_EQ(listLength(emitterParticles), 80);
}

TEST_F(Explosions, ParticlesAndFlaresLiveFortySevenToSixtyThreeUnits) {
  for (int i = 0; i < 20; ++i) {
    spawnExplosion(0.0f, 0.0f, -8.0f, 3, i % 2 ? EM_BLAST : EM_DEBRIS);
  }
  // Half of the 20 spawns are blasts, hence 10 flares. The next 18 updates bring the age to 64,
  // past the longest life of 63.
  updateAll(46);
  EXPECT_EQ(listLength(explosionParticles), 20 * 80) << "none gone before 47 units";
  EXPECT_EQ(listLength(explosionFlares), 10);
  updateAll(18);
  EXPECT_EQ(explosionParticles, nullptr);
  EXPECT_EQ(explosionFlares, nullptr);
}

TEST_F(Explosions, TheyHoldStillWhilePaused) {
  spawnExplosion(0.0f, 0.0f, -5.0f, 3, EM_BLAST);
  const float x = explosionParticles->x;
  gameState = GS_PAUSED;
  // A hundred units would outlast every particle if time ran, so a full list proves that ageing
  // stops as well as movement.
  updateAll(100);
  EXPECT_EQ(listLength(explosionParticles), 80);
  EXPECT_EQ(explosionParticles->x, x);
}

TEST_F(Explosions, BurstsInterleaveByDepthAndNoneIsLost) {
  particles = 4.0f;
  // The repeated -5 makes two bursts overlap at one depth, and the order of spawns makes later
  // bursts land in front of, between and behind earlier ones.
  const float depths[] = {-5.0f, -12.0f, -3.0f, -8.0f, -5.0f, -20.0f};
  for (float z : depths) {
    spawnExplosion(0.0f, 0.0f, z, 3, EM_BLAST);
    ASSERT_TRUE(sortedByDepth()) << z;
  }
  EXPECT_EQ(listLength(explosionParticles), 6 * 160);
  // A burst whose particles land both before and after its start node.
  clearExplosions();
  BurstInserter burst(explosionParticles);
  // After a rising run come a new head (-1, then -3), new tails (10 and 11), a middle value (4.5)
  // and a duplicate (4). An inserter that only searched forward from its last node would misplace
  // some of these.
  const float zs[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 10, 4.5f, -3, 4, 11};
  for (float z : zs) {
    auto* p = new ExplosionParticle(explosionQuad, 0.0f, 0.0f, z, 1, 0.1f, 0.0f, EM_DEBRIS);
    p->z = z;
    burst.insert(p);
  }
  EXPECT_EQ(listLength(explosionParticles), 16);
  EXPECT_TRUE(sortedByDepth());
}

TEST_F(Explosions, BlastsDriftLeftDebrisStaysAndKindsAreNormalised) {
  // Kinds outside the usual set are folded per style: 5 becomes 1 for a blast, and 4 becomes 3 for
  // debris.
  spawnExplosion(0.0f, 0.0f, -5.0f, 5, EM_BLAST);
  for (GameObj* o = explosionParticles; o; o = o->next) {
    auto* p = static_cast<ExplosionParticle*>(o);
    EXPECT_EQ(p->kind, 1);
    EXPECT_GT(p->driftSpeed, 0.0f);
  }
  EXPECT_EQ(static_cast<ExplosionFlare*>(explosionFlares)->kind, 1);
  clearExplosions();
  spawnExplosion(0.0f, 0.0f, -5.0f, 4, EM_DEBRIS);
  for (GameObj* o = explosionParticles; o; o = o->next) {
    auto* p = static_cast<ExplosionParticle*>(o);
    EXPECT_EQ(p->kind, 3);
    EXPECT_EQ(p->driftSpeed, 0.0f);
    EXPECT_EQ(p->dirZ, 0.0f);
    EXPECT_EQ(p->style, PST_HOT);
  }
}

TEST(ParticleColours, HotRampAndKindColours) {
  struct Case {
    int style, kind, alpha;
    Rgba expected;
  };
  // Green in the hot ramp is 0 at alpha 128, then fits 2 * (alpha - 128) + 1: 3 at 129 and 255 at
  // 255. Alpha 0 gives plain grey instead of red. Kind 0 shares the colour of kind 3.
  const Case cases[] = {
      {PST_HOT, 1, 128, {255, 0, 0, 128}},     {PST_HOT, 1, 129, {255, 3, 0, 129}},
      {PST_HOT, 1, 255, {255, 255, 0, 255}},   {PST_HOT, 1, 0, {128, 128, 128, 0}},
      {PST_KIND, 1, 200, {0, 255, 0, 200}},    {PST_KIND, 2, 10, {160, 160, 160, 10}},
      {PST_KIND, 3, 99, {255, 64, 64, 99}},    {PST_KIND, 0, 99, {255, 64, 64, 99}},
  };
  for (const Case& c : cases) {
    const Rgba got = particleColour(c.style, c.kind, static_cast<uint8_t>(c.alpha));
    EXPECT_EQ(got.r, c.expected.r) << c.style << " " << c.alpha;
    EXPECT_EQ(got.g, c.expected.g) << c.style << " " << c.alpha;
    EXPECT_EQ(got.b, c.expected.b) << c.style << " " << c.alpha;
    EXPECT_EQ(got.a, c.expected.a);
  }
}

}  // namespace
