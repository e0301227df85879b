/*
 * Checks the streaks that cross the scenery and the specks that fly down the tunnel: when they are
 * born, where, how fast they move and when they die. The births draw from the seeded random
 * generator, so one test replays the same draws by hand and compares. Lists, spawn timers, scroll
 * speed and game state are globals, which the fixture resets around each test. Some tests run the
 * whole frame update, others only the spawner or a single particle.
 */
#include "render/scroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/random.h"
#include "game/dispatch.h"
#include "render/environment.h"

namespace {

int countOf(const GameObj* head) {
  int n = 0;
  for (; head; head = head->next) ++n;
  return n;
}

class Scroller : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // Runs before and after each test, so one that an ASSERT ends early still leaves no particles or
  // paused state to the next.
  static void reset() {
    clearObjList(scrollingParticles, scrollingParticles);
    clearObjList(tunnelParticles, tunnelParticles);
    initScrollingParticles();
    scrollingScenery = 0;
    scrollSpeed = 1.0f;
    gameState = GS_PLAYING;
  }
};

TEST_F(Scroller, StreaksAreBornFromTheGeneratorOnTheRight) {
  seedRandom(77);
  // The same draws, made by hand: interval, then y, then z.
  std::vector<float> ys, zs;
  float timer = -1.0f;
  // The spawner goes on until the timer is above zero, so one frame can bear several streaks: a
  // first interval of 1 lifts -1 only to 0, and a second follows.
  while (timer <= 0.0f) {
    timer += static_cast<float>(randomValue() % 5 + 1);
    ys.push_back(static_cast<float>(randomValue() % 1000 - 500) * 0.05f);
    zs.push_back(-static_cast<float>(randomValue() % 900) * 0.1f - 22.0f);
  }
  // The same seed replays the same numbers, so the comparison holds only while the spawner draws
  // interval, y and z in this order.
  seedRandom(77);
  scrollingScenery = 1;
  setScrollingParticlesFrameDelta(1.0f);
  updateScrollingParticles();  // the first frame starts at 0 and falls to -1
  // This has to be an ASSERT, as the loop below would follow a null pointer if the list were
  // shorter.
  ASSERT_EQ(countOf(scrollingParticles), static_cast<int>(ys.size()));
  EXPECT_FLOAT_EQ(scrollerSpawnTimer, timer);
  // Newest first; each moved once by this frame's pass.
  const GameObj* streak = scrollingParticles;
  for (size_t i = ys.size(); i-- > 0; streak = streak->next) {
    // Births come before the frame's movement, so even a new streak has left 80. Scroll speed 1 is
    // below the floor, which makes the step 1.2.
    EXPECT_FLOAT_EQ(streak->x, 80.0f - 1.2f);
    EXPECT_FLOAT_EQ(streak->y, ys[i]);
    EXPECT_FLOAT_EQ(streak->z, zs[i]);
    EXPECT_EQ(streak->rotZ, 0.0f);
  }
}

TEST_F(Scroller, StreaksSpawnEveryOneToFiveUnitsWithinTheirBand) {
  seedRandom(5);
  scrollingScenery = 1;
  setScrollingParticlesFrameDelta(1.0f);
  int born = 0;
  for (int frame = 0; frame < 600; ++frame) {
    const int before = countOf(scrollingParticles);
    spawnScrollingParticles();
    born += countOf(scrollingParticles) - before;
    ASSERT_GT(scrollerSpawnTimer, 0.0f);
    ASSERT_LE(scrollerSpawnTimer, 5.0f);
  }
  // The mean interval is 3 units.
  EXPECT_GT(born, 600 / 5);
  EXPECT_LT(born, 600);
  for (const GameObj* s = scrollingParticles; s; s = s->next) {
    EXPECT_GE(s->y, -25.0f);
    EXPECT_LE(s->y, 24.95f);
    EXPECT_GE(s->z, -111.9f - 1e-4f);
    EXPECT_LE(s->z, -22.0f);
  }
}

TEST_F(Scroller, StreakSpeedHasAFloorAndDiesPastTheLeftEdge) {
  struct Case {
    float speed, perUnit;
  };
  // The step per unit is 1.2 times the scroll speed but at least 1.2, so 0.5 and 1 move alike and
  // 3 gives 3.6.
  for (const Case& c : {Case{0.5f, 1.2f}, Case{1.0f, 1.2f}, Case{3.0f, 3.6f}}) {
    scrollSpeed = c.speed;
    // A local list head keeps this stack object out of the global list that the fixture clears.
    GameObj* head = nullptr;
    ScrollingParticle streak(head, 0.0f, 0.0f, -30.0f);
    streak.update(2.0f);
    EXPECT_NEAR(streak.x, -2.0f * c.perUnit, 1e-5f) << "scroll speed " << c.speed;
    EXPECT_EQ(streak.alive, 1);
  }
  scrollSpeed = 1.0f;
  GameObj* head = nullptr;
  ScrollingParticle streak(head, -79.0f, 0.0f, -30.0f);
  streak.update(0.5f);
  EXPECT_EQ(streak.alive, 1);  // at -79.6
  // The second step ends at -80.2, past the edge.
  streak.update(0.5f);
  EXPECT_EQ(streak.alive, 0);
}

TEST_F(Scroller, PauseFreezesTheStreaksAndTheFlagStopsBirths) {
  scrollingScenery = 1;
  setScrollingParticlesFrameDelta(1.0f);
  for (int frame = 0; frame < 20; ++frame) updateScrollingParticles();
  const int alive = countOf(scrollingParticles);
  const float x = scrollingParticles->x;
  const float timer = scrollerSpawnTimer;
  ASSERT_GT(alive, 0);

  gameState = GS_PAUSED;
  for (int frame = 0; frame < 20; ++frame) updateScrollingParticles();
  EXPECT_EQ(countOf(scrollingParticles), alive);
  EXPECT_EQ(scrollingParticles->x, x);
  EXPECT_EQ(scrollerSpawnTimer, timer);

  // With the flag off the streaks still fly on and out; none is born.
  gameState = GS_PLAYING;
  scrollingScenery = 0;
  // At 1.2 a frame this is 240 units, more than the 160 from the right edge to the left.
  for (int frame = 0; frame < 200; ++frame) updateScrollingParticles();
  EXPECT_EQ(countOf(scrollingParticles), 0);
}

TEST_F(Scroller, TunnelSpecksBornOnTheCylinderAndLiveEightyUnits) {
  seedRandom(9);
  spawnTunnelParticles(0.0f);  // the timer starts at 0: one speck
  ASSERT_EQ(countOf(tunnelParticles), 1);
  EXPECT_FLOAT_EQ(tunnelSpawnTimer, 0.8f);
  const GameObj* speck = tunnelParticles;
  const float radius = std::hypot(speck->x, speck->y);
  EXPECT_GE(radius, 6.0f - 1e-4f);
  EXPECT_LT(radius, 14.0f);
  EXPECT_EQ(speck->z, -90.0f);
  // The quad is turned to face along its angle on the cylinder.
  const float angle = speck->rotZ / 57.295826f;
  EXPECT_NEAR(std::cos(angle) * radius, speck->x, 1e-3f);
  EXPECT_NEAR(std::sin(angle) * radius, speck->y, 1e-3f);

  for (int frame = 0; frame < 400; ++frame) updateTunnel(1.0f);
  // One born every 0.8 units, each living 80: about 100 in a steady tunnel.
  const int steady = countOf(tunnelParticles);
  EXPECT_GE(steady, 99);
  EXPECT_LE(steady, 102);
  // A speck past -10 is dead and goes with the next pass.
  for (const GameObj* s = tunnelParticles; s; s = s->next) {
    EXPECT_GE(s->z, -90.0f);
    // A speck at exactly -10 still lives, and a dead one may stay in the list until the next pass,
    // which is why the count above has some slack.
    EXPECT_EQ(s->alive, s->z <= -10.0f ? 1 : 0);
  }
}

TEST_F(Scroller, TunnelSpeckFadesInOverItsFirstTwentyUnits) {
  struct Case {
    float z;
    int32_t alpha;
  };
  // Alpha is the share of the first 20 units flown, times 255 and cut to a whole number: at -85
  // that is 5 / 20 x 255 = 63.75, so 63.
  for (const Case& c : {Case{-90.0f, 0}, Case{-85.0f, 63}, Case{-80.0f, 127}, Case{-70.1f, 253},
                        Case{-70.0f, 255}, Case{-30.0f, 255}}) {
    EXPECT_EQ(CylParticle::alphaAt(c.z), c.alpha) << "z " << c.z;
  }
  GameObj* head = nullptr;
  CylParticle speck(head, 0.0f, 6.0f);
  // From its birth at -90 this brings the speck to -10.5; the next unit takes it to -9.5, past its
  // end.
  speck.update(79.5f);
  EXPECT_EQ(speck.alive, 1);
  speck.update(1.0f);
  EXPECT_EQ(speck.alive, 0);
}

}  // namespace
