#include "world/enemy_shots.h"

#include <cmath>

#include "tests/world/enemy_world.h"

namespace {

class EnemyShots : public EnemyWorld {
 protected:
  EnemyProjectile* fire(float x, float y, float z, float vx, float vy, float aim, float hx = 0.0f, float hy = 0.0f,
                        float lifetime = 1000.0f, float growth = 0.0f) {
    return new EnemyProjectile(enemyMng.bullets, x, y, z, vx, vy, 0.0f, hx, hy, 0.0f, aim, 1.0f, growth, lifetime,
                               10.0f, ships, 7);
  }
  void step(int frames, float dt = 1.0f) {
    for (int i = 0; i < frames; ++i) updateObjList(enemyMng.bullets, dt, enemyMng.bullets);
  }
};

TEST_F(EnemyShots, AnAimedShotFliesAtWhereTheShipWas) {
  ships[0].x = -8.0f;
  ships[0].y = 3.0f;
  EnemyProjectile* shot = fire(10.0f, 3.0f, 0.0f, 5.0f, 5.0f, 1.0f);
  EXPECT_FLOAT_EQ(shot->velocityX, 1.0f);  // the velocity given is ignored
  EXPECT_FLOAT_EQ(shot->velocityY, 0.0f);
  ships[0].y = -3.0f;
  ships[0].state = PS_INVULNERABLE;
  step(3);
  EXPECT_FLOAT_EQ(shot->x, 7.0f);
  EXPECT_FLOAT_EQ(shot->y, 3.0f);

  EnemyProjectile* diagonal = fire(4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f);  // to (-8, -3): a 12-by-3 line
  EXPECT_NEAR(diagonal->velocityY / diagonal->velocityX, -3.0f / 12.0f, 1e-5f);
  EXPECT_NEAR(std::hypot(diagonal->velocityX, diagonal->velocityY), 2.0f, 1e-5f);
}

TEST_F(EnemyShots, AShotAimedFromTheShipsOwnPointStaysFinite) {
  ships[0].state = PS_INVULNERABLE;
  EnemyProjectile* shot = fire(ships[0].x, ships[0].y, 0.0f, 0.0f, 0.0f, 0.5f);
  EXPECT_FLOAT_EQ(shot->velocityX, 0.5f);
  EXPECT_FLOAT_EQ(shot->velocityY, 0.0f);
  EXPECT_FLOAT_EQ(shot->velocityZ, 0.0f);
}

TEST_F(EnemyShots, LeavingTheScreenRemovesThemUnlessTheyHomeOnThatAxis) {
  struct Case {
    float x, y, vx, vy, hx, hy;
    bool removed;
  };
  const Case cases[] = {
      {-14.9f, 0, 0.2f, 0, 0, 0, true},   // past -15 moving left
      {-14.9f, 0, -0.2f, 0, 0, 0, false}, // past -15 but coming back
      {14.9f, 0, -0.2f, 0, 0, 0, true},   // past 15 moving right
      {0, 9.9f, 0, 0.2f, 0, 0, true},     // above 10 moving up
      {0, -9.9f, 0, -0.2f, 0, 0, true},   // below -10 moving down
      {0, 9.9f, 0, 0.2f, 0, 1, false},    // homing on y: the top edge does not end it
      {-14.9f, 5, 0.2f, 0, 0, 1, true},   // but the left edge does
      {-14.9f, 0, 0.2f, 0, 1, 0, false},  // homing on x: no left edge
  };
  for (const Case& c : cases) {
    clearEnemyLists(enemyMng);
    ships[0].state = PS_OUT;  // nothing to hit
    EnemyProjectile* shot = fire(c.x, c.y, 0.0f, c.vx, c.vy, 0.0f, c.hx, c.hy);
    step(1);
    EXPECT_EQ(enemyMng.bullets == nullptr, c.removed) << c.x << "," << c.y;
    (void)shot;
  }
}

TEST_F(EnemyShots, AShotBehindThePlaneOnlyEndsByItsLifetime) {
  ships[0].x = 0.0f;
  ships[0].y = 0.0f;
  auto* shot = new EnemyProjectile(enemyMng.bullets, 0.0f, 0.0f, -3.0f, 0.3f, 0.0f, 0.0f, 0, 0, 0, 0, 1.0f, 0.0f,
                                   200.0f, 10.0f, ships, 7);
  clearSounds();
  step(199);
  ASSERT_EQ(enemyMng.bullets, shot);  // far past the left edge, and it flew through the ship
  EXPECT_LT(shot->x, -50.0f);
  EXPECT_FALSE(soundRequested(SND_HIT28));
  step(2);
  EXPECT_EQ(enemyMng.bullets, nullptr);
}

TEST_F(EnemyShots, HomingPullsTowardsTheShipAndNeverLessThanTheMinimum) {
  ships[0].x = -8.0f;
  ships[0].y = 4.0f;
  ships[0].state = PS_INVULNERABLE;
  EnemyProjectile* shot = fire(10.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(shot->target, 0);
  step(1);
  // d = 0 - 4: the shot below pulls up by 4 * 0.00035 + 0.002.
  EXPECT_NEAR(shot->velocityY, 4.0f * 0.00035f + 0.002f, 1e-7f);
  shot->y = 4.0f;
  shot->velocityY = 0.0f;
  step(1);
  EXPECT_EQ(shot->velocityY, 0.0f);  // level with the ship: no pull
  shot->y = 4.01f;
  step(1);
  EXPECT_LT(shot->velocityY, -0.002f);  // just above: at least the minimum, downwards
}

TEST_F(EnemyShots, HitsAShipInItsBoxAndEveryOverlappingShip) {
  twoPlayers();
  ships[1].x = ships[0].x;
  ships[1].y = ships[0].y + 0.3f;
  fire(ships[0].x + 1.25f, ships[0].y, 0.0f, 0.1f, 0.0f, 0.0f);  // 1.15 away after its move: inside 0.2 + 1
  step(1);
  EXPECT_EQ(enemyMng.bullets, nullptr);
  EXPECT_TRUE(soundRequested(SND_HIT28));

  clearSounds();
  ships[0].state = ships[1].state = PS_INVULNERABLE;  // only active ships are hit
  fire(ships[0].x, ships[0].y, 0.0f, 0.0f, 0.0f, 0.0f);
  step(1);
  EXPECT_NE(enemyMng.bullets, nullptr);
  EXPECT_FALSE(soundRequested(SND_HIT28));
}

TEST_F(EnemyShots, NoHitsDuringTheFinalExplosionOrTheDemo) {
  for (int state : {GS_GAME_OVER_EXPLOSION, GS_ATTRACT}) {
    clearEnemyLists(enemyMng);
    gameState = state;
    fire(ships[0].x, ships[0].y, 0.0f, 0.0f, 0.0f, 0.0f);
    step(1);
    EXPECT_NE(enemyMng.bullets, nullptr) << state;
  }
}

TEST_F(EnemyShots, TheTrailRecordsAPositionEachFrameUnitNewestFirst) {
  ships[0].state = PS_OUT;
  EnemyProjectile* shot = fire(10.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1000.0f, 0.01f);
  for (const Pose& p : shot->trail) EXPECT_EQ(p.x, 10.0f);
  step(1);  // one unit exactly: not yet more than one
  EXPECT_EQ(shot->trail[0].x, 10.0f);
  step(4);  // then one shift a frame, each recording where the shot was before it moved
  EXPECT_FLOAT_EQ(shot->trail[0].x, 8.0f);
  EXPECT_FLOAT_EQ(shot->trail[1].x, 8.5f);
  EXPECT_FLOAT_EQ(shot->trail[2].x, 9.0f);
  EXPECT_FLOAT_EQ(shot->trail[3].x, 9.5f);
  EXPECT_FLOAT_EQ(shot->x, 7.5f);
  EXPECT_FLOAT_EQ(shot->size, 1.05f);
  EXPECT_FLOAT_EQ(shot->lifetime, 995.0f);
  step(1, 2.5f);  // a long frame (timer 1 + 2.5) shifts three times
  EXPECT_FLOAT_EQ(shot->trail[0].x, 7.5f);
  EXPECT_FLOAT_EQ(shot->trail[2].x, 7.5f);
  EXPECT_FLOAT_EQ(shot->trail[3].x, 8.0f);
}

TEST_F(EnemyShots, TheTrailIsCutBackWhenManyShotsWereDrawn) {
  const int32_t counts[] = {0, 99, 100, 124, 125, 130, 165, 166, 249, 250, 1000};
  const int32_t drops[] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4};
  for (size_t i = 0; i < sizeof(counts) / sizeof(counts[0]); ++i)
    EXPECT_EQ(trailDropCount(counts[i]), drops[i]) << counts[i];
}

}  // namespace
