/*
 * Runs the player's bolts, their trails and the charge particles through the game's own firing,
 * flight and hit-test calls on a real ship. A test sets global state such as the difficulty, mode
 * and control records, runs a few updates, then reads the ship's fields, its linked list of shots
 * and the recorded sounds. Firing tests hold buttons through updatePlayerFiring, while hit tests
 * put a bolt straight into the list and call hitTestPlayerShots. Releasing a charge takes an
 * update of its own with fire2 up, after the updates that built it.
 */
#include "world/bolts.h"

#include "tests/world/player_fixture.h"

namespace {

class Bolts : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ship(0).x = -8.0f;
  }
  // Only updatePlayerFiring runs here, so bolts are created but neither fly nor hit. The buttons
  // are let go after the last update, so the ship has not yet seen the release: a charge goes off
  // only at a following fire(1, false, false).
  void fire(int frames, bool fire1, bool fire2) {
    playerControls[0].fire1 = fire1;
    playerControls[0].fire2 = fire2;
    for (int i = 0; i < frames; ++i) updatePlayerFiring(ship(0), playerControls[0]);
    playerControls[0].fire1 = playerControls[0].fire2 = false;
  }
  // New shots go in at the head of the list, so the head is the latest one. Null when nothing was
  // fired.
  static PlayerProjectile* newestBolt() { return static_cast<PlayerProjectile*>(ship(0).shots); }
  // The constructor links the bolt into ship 0's list, which owns it from then on. This skips the
  // cooldown and the charge, so a test can pick kind and power freely.
  PlayerProjectile* boltAt(float x, int32_t kind, float power) {
    return new PlayerProjectile(x, ship(0).shots, 0, 0.0f, power, kind, 0, 0);
  }
};

TEST_F(Bolts, HeldFire1FiresOneBoltPerEightUnitsAtAnyStep) {
  for (float dt : {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 2.5f, 3.0f}) {
    startRun(1);
    ship(0).refireMul = 1.0f;
    setPlayersFrameDelta(dt);
    // 240 units at 8 a bolt give 30 bolts; the 0.5 rounds, since the cast cuts off. Time left over
    // from one bolt must count towards the next: at dt 3 a cooldown restarted from zero would fire
    // every 9 units and give only 27.
    const int frames = static_cast<int>(240.0f / dt + 0.5f);
    fire(frames, true, false);
    EXPECT_EQ(countList(ship(0).shots), 30) << "dt " << dt;
    clearObjList(ship(0).shots, ship(0).shots);
  }
}

TEST_F(Bolts, NormalBoltStartsAtTheNose) {
  ship(0).y = 1.5f;
  fire(1, true, false);
  ASSERT_NE(newestBolt(), nullptr);
  EXPECT_FLOAT_EQ(newestBolt()->x, -7.25f);
  EXPECT_FLOAT_EQ(newestBolt()->y, 1.5f);
  EXPECT_EQ(newestBolt()->kind, BK_NORMAL);
  EXPECT_FLOAT_EQ(newestBolt()->power, ship(0).powerMul);
  EXPECT_EQ(sound(SND_FIRE_WEAPON_TYPE_E), 1);
}

TEST_F(Bolts, Fire1DoesNothingWhileAChargeIsHeld) {
  ship(0).charge = 5.0f;
  // Both buttons are down: the held charge blocks fire1 and goes on growing.
  fire(50, true, true);
  EXPECT_EQ(ship(0).shots, nullptr);
  EXPECT_GT(ship(0).charge, 5.0f);
}

TEST_F(Bolts, TappedFire2FiresOneNormalBoltOnRelease) {
  fire(1, false, true);
  EXPECT_EQ(sound(SND_BUILD_UP_BLAST_CHARGE), 1);
  EXPECT_EQ(ship(0).shots, nullptr);
  // The single charged update is far below 60, so the release gives a normal bolt. It costs a
  // cooldown of 10, against 8 for held fire1.
  fire(1, false, false);
  ASSERT_EQ(countList(ship(0).shots), 1);
  EXPECT_EQ(newestBolt()->kind, BK_NORMAL);
  EXPECT_EQ(sound(SND_BUILD_UP_BLAST_CHARGE), -1);
  EXPECT_FLOAT_EQ(ship(0).fireCooldown, 10.0f / ship(0).refireMul);
  EXPECT_FLOAT_EQ(ship(0).charge, 0.0f);
}

TEST_F(Bolts, ChargeCapByClassLevelAndVariant) {
  struct Case {
    int32_t shipClass, levelNumber, variant;
    float cap;
    int32_t kind;
  };
  // Class SC_A3 reaches the 120 cap from level 3 on, or at level 1 with variant 1; the same
  // variant leaves SC_A2 at 60.
  const Case cases[] = {
      {SC_A1, 5, 0, 60.0f, BK_CHARGE},  {SC_A2, 1, 1, 60.0f, BK_CHARGE},  {SC_A3, 1, 0, 60.0f, BK_CHARGE},
      {SC_A3, 2, 0, 60.0f, BK_CHARGE},  {SC_A3, 3, 0, 120.0f, BK_SUPER},  {SC_A3, 1, 1, 120.0f, BK_SUPER},
      {SC_AB2, 7, 0, 120.0f, BK_SUPER},
  };
  for (const Case& c : cases) {
    level = c.levelNumber;
    modeVariant = c.variant;
    ship(0).shipClass = c.shipClass;
    ship(0).charge = 0.0f;
    ship(0).fireCooldown = 0.0f;
    // Long enough to reach either cap and stay there, so the bounds below show where charging
    // stops.
    fire(400, false, true);
    EXPECT_GE(ship(0).charge, c.cap) << c.shipClass << " level " << c.levelNumber;
    // The last step may carry the charge past the cap by less than one chargeMul; the 0.001 is for
    // float rounding.
    EXPECT_LT(ship(0).charge, c.cap + ship(0).chargeMul + 0.001f) << c.shipClass << " level " << c.levelNumber;
    fire(1, false, false);
    EXPECT_EQ(newestBolt()->kind, c.kind) << c.shipClass << " level " << c.levelNumber;
  }
}

TEST_F(Bolts, ReleaseThresholdsAndPowers) {
  struct Case {
    int32_t diff;
    float charge;
    int32_t kind;
    float powerFactor, cooldown, knockback;
    int32_t recovery;
    int soundId;
  };
  // The charges sit on both sides of the limits at 60 and 120. Difficulty and charge change
  // together between rows, so a power factor belongs to its whole row.
  const Case cases[] = {
      {DIFF_PILOT, 59.9f, BK_NORMAL, 1.0f, 10.0f, 0.0f, 0, SND_FIRE_WEAPON_TYPE_E},
      {DIFF_PILOT, 60.0f, BK_CHARGE, 8.0f, 20.0f, 0.25f, 1, SND_FIRE_WEAPON_TYPE_A},
      {DIFF_TRAINING, 119.9f, BK_CHARGE, 12.0f, 20.0f, 0.25f, 1, SND_FIRE_WEAPON_TYPE_A},
      {DIFF_VETERAN, 120.0f, BK_SUPER, 18.0f, 30.0f, 0.4f, 2, SND_SUPER_CHARGE_BOLT},
      {DIFF_TRAINING, 140.0f, BK_SUPER, 25.0f, 30.0f, 0.4f, 2, SND_SUPER_CHARGE_BOLT},
  };
  for (const Case& c : cases) {
    difficulty = c.diff;
    // The row before leaves its knockback, recovery, shake and cooldown behind, so each is cleared
    // before the next release.
    clearSounds();
    shakeTimer = 0.0f;
    ship(0).knockback = 0.0f;
    ship(0).moveRecovery = 0;
    ship(0).fireCooldown = 0.0f;
    ship(0).charge = c.charge;
    // A charge above zero with fire2 up is what the firing code takes for a release.
    fire(1, false, false);
    PlayerProjectile* bolt = newestBolt();
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->kind, c.kind) << c.charge;
    EXPECT_FLOAT_EQ(bolt->power, ship(0).powerMul * c.powerFactor) << c.charge;
    EXPECT_FLOAT_EQ(ship(0).fireCooldown, c.cooldown / ship(0).refireMul) << c.charge;
    EXPECT_FLOAT_EQ(ship(0).knockback, c.knockback) << c.charge;
    EXPECT_EQ(ship(0).moveRecovery, c.recovery) << c.charge;
    EXPECT_EQ(sound(c.soundId), 1) << c.charge;
    EXPECT_FLOAT_EQ(shakeTimer, c.kind == BK_SUPER ? 1.0f : 0.0f) << c.charge;
    EXPECT_FLOAT_EQ(ship(0).charge, 0.0f);
  }
}

TEST_F(Bolts, NoFiringInHyperChargeOrOtherStates) {
  ship(0).state = PS_FLY_IN;
  fire(5, true, true);
  EXPECT_EQ(ship(0).shots, nullptr);
  ship(0).state = PS_ACTIVE;
  ship(0).hyperActive = 1;
  fire(5, false, true);
  EXPECT_FLOAT_EQ(ship(0).charge, 0.0f);  // no charging in hyper mode
  gameMode = GM_CLASSIC;
  ship(0).hyperActive = 0;
  playerControls[0].fire1 = true;
  // This goes through updatePlayerShots, which reads the control record itself, because fire()
  // calls the bolt code directly.
  updatePlayerShots();
  EXPECT_EQ(ship(0).shots, nullptr);  // Classic fires beams, not bolts
}

TEST_F(Bolts, ChargeBoltPassesThroughAnEnemyItKills) {
  auto* enemy = new TestEnemy(0.0f, 0.0f, 10.0f);
  PlayerProjectile* bolt = boltAt(0.0f, BK_CHARGE, 40.0f);
  hitTestPlayerShots(ship(0));
  EXPECT_EQ(enemy->alive, 2);
  // Health stops at 0 and not at -30, and the bolt pays only the 10 it used up: 40 - 10 leaves 30.
  EXPECT_FLOAT_EQ(enemy->health, 0.0f);
  EXPECT_EQ(bolt->alive, 1);
  EXPECT_FLOAT_EQ(bolt->power, 30.0f);
  EXPECT_FLOAT_EQ(enemy->hitFlash->time, 4.0f);
  EXPECT_FLOAT_EQ(ship(0).score, 11.0f);
  EXPECT_EQ(killCount, 1);
}

TEST_F(Bolts, NormalBoltStopsInAnEnemyItKills) {
  auto* enemy = new TestEnemy(0.0f, 0.0f, 10.0f);
  PlayerProjectile* bolt = boltAt(0.0f, BK_NORMAL, 40.0f);
  hitTestPlayerShots(ship(0));
  EXPECT_EQ(enemy->alive, 2);
  // Same numbers as for the charge bolt, but a normal bolt is spent although 30 of its power is
  // left over.
  EXPECT_EQ(bolt->alive, 0);
  EXPECT_EQ(sound(SND_SHOTS_IMPACT_ENEMY_SHIP), 1);
}

TEST_F(Bolts, WeakBoltOnlyDamagesAndMissionScriptKillsDoNotCount) {
  gameMode = GM_MISSION;
  levelScriptActive = 1;
  auto* tough = new TestEnemy(0.0f, 0.0f, 10.0f);
  boltAt(0.0f, BK_NORMAL, 4.0f);
  hitTestPlayerShots(ship(0));
  EXPECT_EQ(tough->alive, 1);
  EXPECT_FLOAT_EQ(tough->health, 6.0f);
  boltAt(0.0f, BK_SUPER, 50.0f);
  hitTestPlayerShots(ship(0));
  EXPECT_EQ(tough->alive, 2);
  EXPECT_EQ(killCount, 0);
}

TEST_F(Bolts, HitBoxGrowsWithTheBoltKind) {
  auto* enemy = new TestEnemy(0.0f, 0.0f, 100.0f);
  // The distance of 1.9 lies between the two reaches, 1.0 and 2.0. This first bolt stays in the
  // list for the second hit test and misses again, so the one point of damage is the super bolt's.
  boltAt(-1.9f, BK_NORMAL, 1.0f);  // e = 0.5 + 0.5: too far
  hitTestPlayerShots(ship(0));
  EXPECT_FLOAT_EQ(enemy->health, 100.0f);
  boltAt(-1.9f, BK_SUPER, 1.0f);  // e = 0.5 + 1.5
  hitTestPlayerShots(ship(0));
  EXPECT_FLOAT_EQ(enemy->health, 99.0f);
}

TEST_F(Bolts, BoltKillingTheBossEmptiesTheEnemyLists) {
  BossObj boss;
  boss.state = BS_FIGHTING;
  boss.x = 5.0f;
  boss.y = 0.0f;
  boss.size = 2.0f;
  boss.health = 3.0f;
  enemyMng.boss = &boss;
  // Far from the bolt's path, so only the boss's death can remove it.
  new TestEnemy(-5.0f, 4.0f, 10.0f);
  enemyMng.squadCount = 3;
  PlayerProjectile* bolt = boltAt(5.0f, BK_NORMAL, 5.0f);
  hitTestPlayerShots(ship(0));
  EXPECT_LE(boss.health, 0.0f);
  EXPECT_EQ(bolt->alive, 1);  // any bolt passes through a boss it kills
  EXPECT_EQ(enemyMng.enemies, nullptr);
  EXPECT_EQ(enemyMng.squadCount, 0);
  EXPECT_FLOAT_EQ(ship(0).score, 1.0f);
}

TEST_F(Bolts, EnteringBossIsNotHit) {
  BossObj boss;
  boss.state = BS_ENTERING;
  boss.x = 5.0f;
  enemyMng.boss = &boss;
  const float health = boss.health;
  // Bolt and boss share the same x, so it is the entering state that keeps the boss from being
  // hit.
  PlayerProjectile* bolt = boltAt(5.0f, BK_NORMAL, 5.0f);
  hitTestPlayerShots(ship(0));
  EXPECT_FLOAT_EQ(boss.health, health);
  EXPECT_EQ(bolt->alive, 1);
}

TEST_F(Bolts, TrailGetsOnePointFiveDotsAUnitPerParticleSetting) {
  PlayerProjectile* bolt = boltAt(0.0f, BK_NORMAL, 1.0f);
  for (int i = 0; i < 10; ++i) updateObjList(ship(0).shots, 1.0f, ship(0).shots);
  EXPECT_NEAR(countList(bolt->trail), 30, 1);
  for (const GameObj* o = bolt->trail; o; o = o->next) {
    EXPECT_LT(o->x, bolt->x);
    EXPECT_NEAR(o->y, 0.0f, 0.126f);
  }
}

TEST_F(Bolts, BoltDiesAtTheRightEdgeWithItsTrail) {
  PlayerProjectile* bolt = boltAt(14.0f, BK_NORMAL, 1.0f);
  updateObjList(ship(0).shots, 1.0f, ship(0).shots);
  EXPECT_EQ(bolt->alive, 1);
  EXPECT_NE(bolt->trail, nullptr);
  updateObjList(ship(0).shots, 1.0f, ship(0).shots);
  // The dead bolt has been taken off the list, so only the head is checked and the old pointer is
  // not read again.
  EXPECT_EQ(ship(0).shots, nullptr);
}

TEST_F(Bolts, TrailDotsDriftAndFadeAway) {
  GameObj* list = nullptr;
  auto* dot = new BulletParticle(list, 0.0f, 0.0f, BK_CHARGE, 0);
  dot->update(1.0f);
  EXPECT_FLOAT_EQ(dot->x, 0.475f);
  // A dot lives 20 units and fades evenly: 255 x 19 / 20 is 242 after one unit.
  EXPECT_EQ(dot->alpha, 242);
  for (int i = 0; i < 18; ++i) dot->update(1.0f);
  EXPECT_EQ(dot->alive, 1);
  // 19 units have passed, and 1.01 more gives 20.01, clearly past the end whatever the rounding.
  dot->update(1.01f);
  EXPECT_EQ(dot->alive, 0);
  EXPECT_EQ(dot->alpha, 0);
  clearObjList(list, list);
}

TEST_F(Bolts, ParticlesOffMakeNoDotsAndBoltsStillHit) {
  particles = 0.0f;
  auto* enemy = new TestEnemy(0.0f, 0.0f, 10.0f);
  PlayerProjectile* bolt = boltAt(-0.5f, BK_NORMAL, 1.0f);
  updatePlayerShots();
  EXPECT_EQ(bolt->trail, nullptr);
  EXPECT_FLOAT_EQ(bolt->x, 0.0f);
  EXPECT_FLOAT_EQ(enemy->health, 9.0f);

  ship(0).charge = 10.0f;
  updateChargeParticles();
  EXPECT_EQ(ship(0).weaponChargeParticles, nullptr);
}

TEST_F(Bolts, ChargeParticlesFillTheShellWithoutPilingUp) {
  ship(0).charge = 10.0f;
  updateChargeParticles();
  const int first = countList(ship(0).weaponChargeParticles);
  // Radius 2 holds 40 steps of 0.05, and leaving out one end makes 39.
  EXPECT_EQ(first, 39);  // spacing 0.05 x 2 / 2 out to radius 2
  for (int i = 0; i < 100; ++i) updateChargeParticles();
  // Counts live particles only, as finished ones may still be linked.
  const int live = countAlive(ship(0).weaponChargeParticles);
  EXPECT_GE(live, 35);
  EXPECT_LE(live, 41);
  for (const GameObj* o = ship(0).weaponChargeParticles; o; o = o->next) {
    const auto* p = static_cast<const ChargeParticle*>(o);
    EXPECT_LE(p->distance, 2.0f);
    EXPECT_GE(p->jitter, -1.0f);
    // The bounds fit 100 steps of 0.02 counted from -1, so the top is 0.98 and not 1.
    EXPECT_LE(p->jitter, 0.98f + 1e-5f);
  }
}

TEST_F(Bolts, ChargeParticlesWaitForCutscenesAndFlyIn) {
  ship(0).charge = 10.0f;
  introCutsceneRequest = 3;
  updateChargeParticles();
  EXPECT_EQ(ship(0).weaponChargeParticles, nullptr);
  introCutsceneRequest = 0;
  ship(0).state = PS_FLY_IN;
  updateChargeParticles();
  EXPECT_EQ(ship(0).weaponChargeParticles, nullptr);
  ship(0).state = PS_ACTIVE;
  ship(0).charge = 0.0f;
  ship(0).hyperEnergy = 500.0f;  // filling hyper energy draws them in too
  updateChargeParticles();
  EXPECT_NE(ship(0).weaponChargeParticles, nullptr);
}

TEST_F(Bolts, ChargeParticleFliesIntoTheCentre) {
  GameObj* list = nullptr;
  auto* p = new WeaponChargeParticle(list, 1.0f, 0.25f, 0);
  const float length = std::sqrt(p->dirX * p->dirX + p->dirY * p->dirY + p->dirZ * p->dirZ);
  EXPECT_NEAR(length, 1.0f, 1e-5f);
  p->update(2.0f);
  EXPECT_FLOAT_EQ(p->offsetX, p->dirX * 0.5f);
  // It starts at distance 1 and closes 0.25 a unit: 0.5 is left after 2 units, and 2.1 more would
  // take it past the centre.
  p->update(2.1f);
  EXPECT_EQ(p->alive, 0);
  clearObjList(list, list);
}

TEST_F(Bolts, OnAServerShipTwoFiresFromTheRemoteRecord) {
  startRun(2);
  netMode = NM_SERVER;
  ship(1).charge = 70.0f;
  updatePlayerFiring(ship(1), shipControls(1));
  EXPECT_EQ(static_cast<PlayerProjectile*>(ship(1).shots)->kind, BK_CHARGE);
  // Emptied so that the last check can only see a newly fired bolt; the cooldown left by the
  // charge bolt is cleared below for the same reason.
  clearObjList(ship(1).shots, ship(1).shots);
  playerControls[2].fire1 = true;  // the remote client's record drives ship 1
  ship(1).fireCooldown = 0.0f;
  updatePlayerShots();
  EXPECT_NE(ship(1).shots, nullptr);
}

}  // namespace
