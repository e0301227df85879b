// Power-up drops, drift, pickup and effects; the extra lives.
#include "world/powerups.h"

#include "core/random.h"
#include "tests/world/player_fixture.h"

namespace {

// Adds a repeatable random sequence and an empty power-up list to the ship fixture. Drops and
// pickups reach the ships through the pointers dropShips and pickupShips, which both refer to the
// real ships here.
class PowerUpTest : public PlayerTest {
 protected:
  void SetUp() override {
    // Has to come first: it creates the players if needed, and their address is taken below.
    PlayerTest::SetUp();
    // With a fixed seed the measured drop rates are the same in each run, so the tolerances cannot
    // fail now and then.
    seedRandom(4242);
    dropShips = pickupShips = playerMng.players;
  }
  void TearDown() override {
    clearObjList(powerUps, powerUps);
    PlayerTest::TearDown();
  }

  // Drops from n kills in the middle of the screen; the kinds seen, by count.
  static int dropMany(int n, int (&kinds)[kPowerUpKindCount]) {
    for (int& k : kinds) k = 0;
    for (int i = 0; i < n; ++i) dropPowerUp(0.0f, 0.0f, 0.0f);
    int dropped = 0;
    // Counts by walking the list, so anything left in it from before would be counted too; that is
    // why it is cleared before returning.
    for (GameObj* obj = powerUps; obj; obj = obj->next) {
      ++kinds[static_cast<PowerUpObj*>(obj)->kind];
      ++dropped;
    }
    clearObjList(powerUps, powerUps);
    return dropped;
  }

  // The new object belongs to the powerUps list. The returned pointer is good only until that list
  // drops it.
  static PowerUpObj* spawn(int32_t kind, float x, float y) { return new PowerUpObj(powerUps, kind, x, y, 0, 0); }
};

TEST_F(PowerUpTest, DropChancesFollowDifficultyAndPlayers) {
  struct Case {
    int players, diff;
    double chance;
  };
  // A roll of 0..99 at or below the limit drops: 21 / 19 / 17 and 41 / 37 / 33 in 100.
  const Case cases[] = {{1, DIFF_TRAINING, 0.21}, {1, DIFF_PILOT, 0.19}, {1, DIFF_VETERAN, 0.17},
                        {2, DIFF_TRAINING, 0.41}, {2, DIFF_PILOT, 0.37}, {2, DIFF_VETERAN, 0.33}};
  constexpr int kKills = 20000;
  int kinds[kPowerUpKindCount];
  for (const Case& c : cases) {
    difficulty = c.diff;
    // Sets the player count and makes the ships active again; a ship that is down would stop the
    // drops.
    startRun(c.players);
    const int dropped = dropMany(kKills, kinds);
    // At 20000 kills the standard deviation is at most about 0.0035, so 0.012 leaves more than
    // three of them.
    EXPECT_NEAR(static_cast<double>(dropped) / kKills, c.chance, 0.012) << c.players << " players, " << c.diff;
  }
}

TEST_F(PowerUpTest, KindsByMode) {
  constexpr int kKills = 30000;
  int kinds[kPowerUpKindCount];
  for (int32_t variant : {0, 1}) {  // Enhanced and Blitz: only shield and points, half and half
    modeVariant = variant;
    const int dropped = dropMany(kKills, kinds);
    EXPECT_EQ(kinds[PU_SHIELD] + kinds[PU_POINTS], dropped);
    EXPECT_NEAR(static_cast<double>(kinds[PU_POINTS]) / dropped, 0.5, 0.03);
  }
  modeVariant = 0;
  gameMode = GM_MISSION;
  startRun(1);
  const int dropped = dropMany(kKills, kinds);
  // Shares of all drops, indexed by kind: 0.30 + 0.10 + five times 0.12 make 1.
  const double expected[kPowerUpKindCount] = {0.30, 0.10, 0.12, 0.12, 0.12, 0.12, 0.12};
  for (int k = 0; k < kPowerUpKindCount; ++k)
    EXPECT_NEAR(static_cast<double>(kinds[k]) / dropped, expected[k], 0.03) << "kind " << k;
}

TEST_F(PowerUpTest, NoDropsOutsideTheFieldTheModeOrWhileAShipIsDown) {
  int kinds[kPowerUpKindCount];
  struct Place {
    float y, z;
  };
  for (const Place& p : {Place{7.5f, 0.0f}, Place{-5.5f, 0.0f}, Place{0.0f, 0.6f}, Place{0.0f, -0.6f}}) {
    // At 19 in 100, 500 kills would normally drop about 95, so an empty list cannot be luck.
    for (int i = 0; i < 500; ++i) dropPowerUp(0.0f, p.y, p.z);
    EXPECT_EQ(powerUps, nullptr) << p.y << ", " << p.z;
  }
  ship(0).state = PS_EXPLODING;
  EXPECT_EQ(dropMany(500, kinds), 0);
  ship(0).state = PS_RESPAWN_WAIT;
  EXPECT_EQ(dropMany(500, kinds), 0);
  // Flying again, so that the mode alone can stop the drops in the next check.
  ship(0).state = PS_ACTIVE;
  gameMode = GM_CLASSIC;
  EXPECT_EQ(dropMany(500, kinds), 0);
  gameMode = GM_MISSION;
  level = 2;
  killCount = 80;  // the area's quota is full
  EXPECT_EQ(dropMany(500, kinds), 0);
  // One kill below the quota of 80 brings drops back, which also shows that the quota caused the
  // zero before it.
  killCount = 79;
  EXPECT_GT(dropMany(500, kinds), 0);
}

TEST_F(PowerUpTest, DriftsSpinsAndDiesOffScreen) {
  PowerUpObj* p = spawn(PU_POINTS, -10.95f, 5.0f);
  const float spin = p->rotX;
  EXPECT_GE(spin, 0.0f);
  EXPECT_LT(spin, 360.0f);
  // Only 0.45 from the power-up after its step, well inside the pickup box, so just its position
  // past the line can prevent the pickup.
  ship(0).x = -11.5f;
  ship(0).y = 5.0f;
  updatePowerUps(1.0f);  // now at -11.05: past the pickup line
  EXPECT_FLOAT_EQ(p->x, -11.05f);
  EXPECT_FLOAT_EQ(p->rotX, spin + 3.75f);
  EXPECT_EQ(p->alive, 1);
  EXPECT_EQ(ship(0).score, 0.0f);
  int frames = 0;
  // The limit of 100 frames keeps a power-up that never dies from hanging the test.
  while (powerUps && frames < 100) {
    updatePowerUps(1.0f);
    ++frames;
  }
  EXPECT_EQ(powerUps, nullptr);
  EXPECT_NEAR(frames, 40, 1);  // -11.05 to -15 at 0.1, plus the list pass
}

TEST_F(PowerUpTest, PickupBox) {
  struct Case {
    float dx, dy;
    bool taken;
  };
  // The offsets bracket the box around a ship at the origin: its half width lies between 1.3 and
  // 1.5, its half height between 0.7 and 0.85.
  const Case cases[] = {{0.0f, 0.0f, true},  {1.3f, 0.0f, true},   {-1.3f, 0.7f, true},
                        {1.5f, 0.0f, false}, {0.0f, 0.85f, false}, {-1.5f, -0.1f, false}};
  ship(0).x = 0.0f;
  ship(0).y = 0.0f;
  for (const Case& c : cases) {
    PowerUpObj* p = spawn(PU_POINTS, c.dx, c.dy);
    p->checkPickup();
    EXPECT_EQ(p->alive == 0, c.taken) << c.dx << ", " << c.dy;
    clearObjList(powerUps, powerUps);
  }
  // A ship that is not flying collects nothing; two ships touching it both do.
  ship(0).state = PS_FLY_IN;
  PowerUpObj* p = spawn(PU_POINTS, 0.0f, 0.0f);
  p->checkPickup();
  EXPECT_EQ(p->alive, 1);
  // Makes both ships active but leaves the power-up list alone, so p is still valid and
  // uncollected.
  startRun(2);
  ship(0).x = ship(1).x = 0.0f;
  ship(0).y = 0.3f;
  ship(1).y = -0.3f;
  p->checkPickup();
  // 50 is the common 10 for any pickup plus 40 for the points kind below level 5. The first ship's
  // pickup must not stop the second from getting its share in the same call.
  EXPECT_EQ(ship(0).score, 50.0f);
  EXPECT_EQ(ship(1).score, 50.0f);
}

TEST_F(PowerUpTest, Effects) {
  PlayerObj& s = ship(0);
  s.health = 79.0f;
  applyPowerUpEffect(s, PU_SHIELD);
  EXPECT_EQ(s.health, 99.0f);
  EXPECT_EQ(sound(SND_PICKUP_HEALTH), 1);
  s.health = 80.0f;
  applyPowerUpEffect(s, PU_SHIELD);
  // 80 + 20 lands exactly on full health.
  EXPECT_EQ(s.health, 100.0f);

  level = 4;
  applyPowerUpEffect(s, PU_POINTS);
  EXPECT_EQ(s.score, 40.0f);
  EXPECT_EQ(s.hyperEnergy, 0.0f);
  level = 5;
  applyPowerUpEffect(s, PU_POINTS);
  EXPECT_EQ(s.hyperEnergy, 80.0f);
  modeVariant = 1;
  level = 1;
  applyPowerUpEffect(s, PU_POINTS);
  // Variant 1 gives energy even at level 1, and more of it: 120 on top of the 80 already there.
  EXPECT_EQ(s.hyperEnergy, 200.0f);
  modeVariant = 0;

  const float speed = s.speedMul;
  applyPowerUpEffect(s, PU_SPEED);
  EXPECT_EQ(s.speedLevel, 1);
  EXPECT_FLOAT_EQ(s.speedMul, speed + s.upgradeStep);
  EXPECT_EQ(sound(SND_PICKUP_STIMULUS_1), 1);

  // A full upgrade gives only the common points before level 5, energy from it.
  s.armorLevel = 5;
  s.x = 0.0f;
  s.hyperEnergy = 0.0f;
  s.score = 0.0f;
  // Placed right on the ship. Going through checkPickup rather than applyPowerUpEffect brings in
  // the common 10 points.
  PowerUpObj* p = spawn(PU_ARMOR, s.x, s.y);
  level = 4;
  p->checkPickup();
  EXPECT_EQ(s.score, 10.0f);
  EXPECT_EQ(s.hyperEnergy, 0.0f);
  EXPECT_EQ(s.armorLevel, 5);
  level = 5;
  // Close enough to full that the gain would pass 1000, so the cap has to act.
  s.hyperEnergy = 990.0f;
  spawn(PU_ARMOR, s.x, s.y)->checkPickup();
  EXPECT_EQ(s.hyperEnergy, 1000.0f);  // at most full
}

TEST_F(PowerUpTest, ExtraLivesAtTheThresholds) {
  struct Case {
    int32_t mode, diff;
    float threshold;
  };
  const Case cases[] = {{GM_ENHANCED, DIFF_TRAINING, 1000}, {GM_ENHANCED, DIFF_PILOT, 1500},
                        {GM_ENHANCED, DIFF_VETERAN, 2000},  {GM_MISSION, DIFF_TRAINING, 1000},
                        {GM_MISSION, DIFF_PILOT, 2000},     {GM_MISSION, DIFF_VETERAN, 2500}};
  // Traced for Enhanced at pilot difficulty, threshold 1500: a score of 1500 gives nothing and
  // 1501 one life. 4501 has passed 3000 and 4500 as well, so the next two updates give one life
  // each and the third gives none.
  for (const Case& c : cases) {
    gameMode = c.mode;
    difficulty = c.diff;
    // A new run also resets the count of lives awarded; without that, later cases would start with
    // thresholds already used up.
    startRun(1);
    PlayerObj& s = ship(0);
    const int32_t lives = s.lives;
    s.score = c.threshold;
    updatePowerUps(1.0f);
    EXPECT_EQ(s.lives, lives) << c.mode << "/" << c.diff;  // it must be passed
    s.score = c.threshold + 1.0f;
    updatePowerUps(1.0f);
    EXPECT_EQ(s.lives, lives + 1) << c.mode << "/" << c.diff;
    s.score = 3.0f * c.threshold + 1.0f;  // two thresholds at once: one life a frame
    updatePowerUps(1.0f);
    EXPECT_EQ(s.lives, lives + 2);
    updatePowerUps(1.0f);
    EXPECT_EQ(s.lives, lives + 3);
    updatePowerUps(1.0f);
    EXPECT_EQ(s.lives, lives + 3);
    EXPECT_EQ(s.extraLivesAwarded, 3);
  }
  // Still 1 after several awards with no clearing in this test, so a sound request is a flag, not
  // a count.
  EXPECT_EQ(sound(SND_PICKUP_STIMULUS_2), 1);
}

}  // namespace
