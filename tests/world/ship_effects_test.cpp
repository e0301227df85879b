// The exhaust trail's points and the hit sparks' timers.
#include "world/ship_effects.h"

#include "tests/world/player_fixture.h"

namespace {

// Adds trail clean-up to the player fixture. The trails are freed first, while the ships are still
// as the test left them.
class ShipEffectsTest : public PlayerTest {
 protected:
  void TearDown() override {
    for (int i = 0; i < 2; ++i) clearExhaustTrail(ship(i));
    PlayerTest::TearDown();
  }

  struct TrailShape {
    int count = 0;
    float oldestAge = 0.0f, newestAge = 0.0f;
    bool linked = true;  // the two directions agree
  };
  // Walks from the newest point to the oldest and checks each back link on the way. The last point
  // reached must be trailOldest; for an empty trail both are null.
  static TrailShape shapeOf(const PlayerObj& s) {
    TrailShape shape;
    const TrailNode* previous = nullptr;
    for (const TrailNode* n = s.trailNewest; n; n = n->older) {
      if (n->newer != previous) shape.linked = false;
      ++shape.count;
      previous = n;
    }
    if (previous != s.trailOldest) shape.linked = false;
    if (s.trailNewest) {
      shape.newestAge = s.trailNewest->age;
      shape.oldestAge = s.trailOldest->age;
    }
    return shape;
  }
};

TEST_F(ShipEffectsTest, AStillShipPilesItsTrailAtOneSpotAndEachPointLivesAboutThreeFrames) {
  particles = 2.0f;  // spacing 0.0375
  PlayerObj& s = ship(0);
  s.x = -3.0f;
  s.y = 1.0f;
  updateExhaustTrail(s);
  TrailShape shape = shapeOf(s);
  // 1.5 / 0.0375 = 40 points, with one of slack for rounding.
  EXPECT_NEAR(shape.count, 40, 1);  // ages 1.5 down to 0.0375 fill the empty trail
  EXPECT_FLOAT_EQ(shape.oldestAge, 1.5f);
  // Twenty frames are several lifetimes, so none of the points from the first fill is left.
  for (int frame = 0; frame < 20; ++frame) updateExhaustTrail(s);
  shape = shapeOf(s);
  EXPECT_TRUE(shape.linked);
  EXPECT_LE(shape.oldestAge, 1.5f);
  // Ages 0 to 1.5 stay, at 0.45 a frame unit: each point lives 3.3 units.
  EXPECT_NEAR(shape.count, 40, 2);
  for (const TrailNode* n = s.trailNewest; n; n = n->older) {
    EXPECT_EQ(n->x, -3.0f);
    EXPECT_EQ(n->y, 1.0f);
  }
  // Ages grow from the newest to the oldest point.
  for (const TrailNode* n = s.trailNewest; n && n->older; n = n->older) EXPECT_LT(n->age, n->older->age);
}

TEST_F(ShipEffectsTest, WithParticlesOffATrailIsOnePointAFrame) {
  particles = 0.0f;
  PlayerObj& s = ship(0);
  for (int frame = 0; frame < 5; ++frame) {
    updateExhaustTrail(s);
    const TrailShape shape = shapeOf(s);
    // The point of the frame before is dropped as the new one comes, so the count does not grow.
    EXPECT_EQ(shape.count, 1);
    EXPECT_EQ(shape.newestAge, 1.5f);
  }
}

TEST_F(ShipEffectsTest, TurningPastHalfARoundReversesTheDrawingOrder) {
  struct Case {
    float rotY;
    bool fromNewest;
  };
  const Case cases[] = {{0.0f, false},  {90.0f, true},   {179.0f, true},  {181.0f, false},
                        {450.0f, true}, {-90.0f, false}, {-190.0f, true}, {-450.0f, false}};
  // Whole rounds do not matter: 450 counts as 90 and -190 as 170, both inside the half round that
  // reverses the order, while -90 and -450 count as 270.
  for (const Case& c : cases) EXPECT_EQ(trailDrawnFromNewest(c.rotY), c.fromNewest) << c.rotY;
}

TEST_F(ShipEffectsTest, AHitRunsSparksForTwentyUnitsAndASecondHitRestartsThem) {
  PlayerObj& s = ship(0);
  EXPECT_FALSE(advanceHitSparks(s));
  s.hitState = 1;
  EXPECT_TRUE(advanceHitSparks(s));
  // The call that sees the hit sets the full 20 and does not count it down yet, so ten more calls
  // leave 10.
  EXPECT_EQ(s.sparkTimer, 20.0f);
  EXPECT_EQ(s.hitFlash->time, 4.0f);
  for (int i = 0; i < 10; ++i) advanceHitSparks(s);
  EXPECT_EQ(s.sparkTimer, 10.0f);
  s.hitState = 1;  // hit again
  // Runs the flash down below 4, so that finding 4 again proves that the second hit restarted it.
  s.hitFlash->countDown(3.0f);
  advanceHitSparks(s);
  EXPECT_EQ(s.sparkTimer, 20.0f);
  EXPECT_EQ(s.hitFlash->time, 4.0f);
  int frames = 0;
  while (advanceHitSparks(s)) ++frames;
  EXPECT_EQ(frames, 20);  // the last frame at 0 still shows its sparks
  // The call that finds the timer used up returns false and clears the hit.
  EXPECT_EQ(s.hitState, 0);
}

}  // namespace
